// SPDX-License-Identifier: GPL-3.0-or-later
// What an author finds in the episodes' level sources, and what a player
// finds in the episodes: nothing in the folder but the three sources; every
// room marked with its region and style or as drawn by hand; regions of
// their own size; open halls and tight corridors; no room twice; rooms
// drivable between their openings; a map with loops and few dead ends; the
// start, the keys and the exit in rooms drawn by hand, each of a shape of its
// own; and routes that lengthen from episode to episode.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/tools/episode_plan.h"
#include "content/tools/level_text.h"
#include "content/tools/orb_report.h"
#include "content/tools/room_carving.h"
#include "content/tools/room_likeness.h"
#include "content/tools/room_styles.h"
#include "content/tools/route_figures.h"
#include "content/tools/solver.h"
#include "tests/support/headless.h"

namespace {

using namespace krz;
using namespace krz::content;

std::string source_of(int episode) {
    return std::string(KRZ_CONTENT_DIR) + "/levels/episode" + std::to_string(episode) + ".txt";
}

struct RoomMark {
    char region = 0;
    std::string style;  // or "hand-made"
};

// The comment under each "map row" line: "# 1 B corridors, 2 B hand-made, ...".
std::map<int, RoomMark> room_marks(const std::string& text) {
    std::map<int, RoomMark> marks;
    std::istringstream lines(text);
    bool after_map_row = false;
    for (std::string line; std::getline(lines, line);) {
        if (after_map_row && line.rfind("# ", 0) == 0) {
            std::istringstream parts(line.substr(2));
            for (std::string part; std::getline(parts, part, ',');) {
                std::istringstream words(part);
                int room = 0;
                RoomMark mark;
                words >> room >> mark.region >> mark.style;
                marks[room] = mark;
            }
        }
        after_map_row = line.rfind("map row ", 0) == 0;
    }
    return marks;
}

// Rooms joined where a cell on one's edge and the cell facing it are both open.
std::vector<std::set<int>> room_links(const Level& level) {
    std::vector<std::set<int>> links(room_count + 1);
    for (int room = 1; room <= room_count; ++room) {
        for (int row = 1; row <= room_rows && east_of(room); ++row)
            if (!is_wall(level.room(room).at(row, room_columns)) && !is_wall(level.room(east_of(room)).at(row, 1)))
                links[room].insert(east_of(room)), links[east_of(room)].insert(room);
        for (int column = 1; column <= room_columns && south_of(room); ++column)
            if (!is_wall(level.room(room).at(room_rows, column)) && !is_wall(level.room(south_of(room)).at(1, column)))
                links[room].insert(south_of(room)), links[south_of(room)].insert(room);
    }
    return links;
}

class EpisodeSource : public testing::TestWithParam<int> {
protected:
    const std::string text = test::read_text(source_of(GetParam()));
    const Level level = level_from_text(text, source_of(GetParam()));
};

TEST_P(EpisodeSource, EveryRoomIsMarkedWithItsRegionAndRegionsAreOfTheirOwnSize) {
    const auto marks = room_marks(text);
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(room_count));
    std::map<char, int> sizes;
    for (const auto& [room, mark] : marks) {
        EXPECT_TRUE(mark.region >= 'A' && mark.region <= 'Z') << "room " << room;
        EXPECT_FALSE(mark.style.empty()) << "room " << room;
        ++sizes[mark.region];
    }
    EXPECT_GE(sizes.size(), 4u);
    EXPECT_LE(sizes.size(), 6u);
    for (const auto& [region, size] : sizes) {
        EXPECT_GE(size, 15) << "region " << region;
        EXPECT_LE(size, 25) << "region " << region;
    }
}

TEST_P(EpisodeSource, TheStartEveryKeyAndTheExitLieInRoomsDrawnByHand) {
    const auto marks = room_marks(text);
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(room_count));
    EXPECT_EQ(marks.at(start_room).style, "hand-made");
    std::set<char> regions_with_landmarks;
    for (int room = 1; room <= room_count; ++room) {
        if (marks.at(room).style == "hand-made") regions_with_landmarks.insert(marks.at(room).region);
        for (auto code : level.room(room).cells) {
            if (key_pair_of_key(code) >= 0 || code == cell::exit_cell) {
                EXPECT_EQ(marks.at(room).style, "hand-made") << "room " << room;
            }
        }
    }
    std::set<char> regions;
    for (const auto& [room, mark] : marks) regions.insert(mark.region);
    EXPECT_EQ(regions_with_landmarks, regions) << "every region has a room to remember";
}

TEST_P(EpisodeSource, OpenHallsAndTightCorridorsAndNoRoomTwice) {
    int open = 0, tight = 0;
    std::set<std::vector<std::int16_t>> seen;
    for (int room = 1; room <= room_count; ++room) {
        const int cells = open_cells(level.room(room));
        open += cells >= records_per_room / 2;
        tight += cells <= records_per_room / 4;
        const auto& grid = level.room(room).cells;
        EXPECT_TRUE(seen.insert({grid.begin(), grid.end()}).second) << "room " << room << " has the walls of another";
    }
    EXPECT_GE(open, 15) << "rooms with half their cells open";
    EXPECT_GE(tight, 15) << "rooms with a quarter of their cells open at most";
}

// Every room but those that hold a key or the exit (the solver and the
// walkthroughs prove those along the route) is held to what the generator
// checks in its own: driving from wall to wall, the tank gets from every
// opening out by every other and never stands where it cannot drive out.
// Rooms drawn by hand must pass it too.
TEST_P(EpisodeSource, EveryRoomWithoutKeyOrExitIsDrivableBetweenAllItsOpenings) {
    for (int room = 1; room <= room_count; ++room) {
        const RoomGrid& grid = level.room(room);
        if (holds_key_or_exit(grid)) continue;
        RoomPlan plan;
        for (int side = 0; side < 4; ++side) {
            if (!neighbour(room, side)) continue;
            const int length = side == west || side == east ? room_rows : room_columns;
            // One opening a side, one to three cells wide.
            for (int k = 1; k <= length; ++k) {
                auto [r, c] = port_cell(side, k);
                if (is_wall(grid.at(r, c))) continue;
                const int first = plan.opening[static_cast<std::size_t>(side)];
                if (first == 0)
                    plan.opening[static_cast<std::size_t>(side)] = k;
                else
                    EXPECT_TRUE(k - first <= 2 &&
                                !is_wall(grid.at(port_cell(side, k - 1).first, port_cell(side, k - 1).second)))
                        << "room " << room << ": two openings on a side, or one wider than three cells";
            }
        }
        EXPECT_TRUE(room_navigable(grid, plan, room == start_room, {})) << "room " << room;
    }
}

TEST_P(EpisodeSource, TheMapHasLoopsAndFewDeadEnds) {
    const auto links = room_links(level);
    int edges = 0, dead_ends = 0;
    std::vector<int> component(room_count + 1);
    std::iota(component.begin(), component.end(), 0);
    auto find = [&](int x) {
        while (component[x] != x) x = component[x] = component[component[x]];
        return x;
    };
    for (int room = 1; room <= room_count; ++room) {
        dead_ends += links[room].size() == 1;
        for (int other : links[room])
            if (other > room) ++edges, component[find(room)] = find(other);
    }
    int components = 0;
    for (int room = 1; room <= room_count; ++room) components += find(room) == room;
    EXPECT_EQ(components, 1) << "every room can be reached";
    // Each link beyond a tree's makes one more way round.
    EXPECT_GE(edges - (room_count - 1), 10) << "loops in the map";
    EXPECT_LE(dead_ends, 20);
}

// An orb's start cell keeps its code, so an orb that rises into a wall beside
// it finds the start cell in its way back: every start stands on open floor.
// Where the episode guards them, every key and exit room has its orb.
TEST_P(EpisodeSource, EveryOrbStartsOnOpenFloorAndTheGuardsStandTheirRooms) {
    int orbs = 0;
    for (int room = 1; room <= room_count; ++room) {
        const RoomGrid& grid = level.room(room);
        bool has_orb = false, guarded_cell = false;
        for (int r = 1; r <= room_rows; ++r)
            for (int c = 1; c <= room_columns; ++c) {
                const int code = grid.at(r, c);
                guarded_cell = guarded_cell || key_pair_of_key(code) >= 0 || code == cell::exit_cell;
                if (code != cell::orb_start) continue;
                EXPECT_FALSE(has_orb) << "room " << room << " has two orb starts";
                has_orb = true;
                ++orbs;
                EXPECT_TRUE(orb_start_clear(grid, r, c)) << "room " << room << " row " << r << " column " << c;
            }
        if (GetParam() >= 2 && guarded_cell) {
            EXPECT_TRUE(has_orb) << "room " << room << " holds a key or the exit unguarded";
        }
    }
    EXPECT_GE(orbs, 5);
}

TEST_P(EpisodeSource, TheOrbsKeepTheEpisodesStrengthBudget) {
    const Route route = solve(level);
    ASSERT_TRUE(route.found);
    const OrbReport report = measure_orbs(level, route);
    for (const std::string& fault : budget_faults(report, strength_budget(GetParam()))) ADD_FAILURE() << fault;
    // Every stage that opens rooms brings as many new orbs as the stage before it.
    EXPECT_EQ(stage_short_of_orbs(report), 0) << "the stage whose new orbs fall";
}

// Landmarks lead the eye: the way to the exit passes at least three of them,
// at crossings.
TEST_P(EpisodeSource, TheRoutePassesThreeLandmarksAtLeast) {
    const EpisodePlan plan =
        read_episode_plan(std::string(KRZ_CONTENT_DIR) + "/plans/episode" + std::to_string(GetParam()) + ".plan");
    const Route route = solve(level);
    ASSERT_TRUE(route.found);
    std::set<int> on_route{start_room};
    for (const Leg& leg : route.legs) on_route.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    std::vector<int> passed;
    for (const HandMadeRoom& landmark : plan.landmarks)
        if (on_route.count(landmark.room)) passed.push_back(landmark.room);
    EXPECT_GE(passed.size(), 3u);
    // Seen, not skirted: the tank drives through the middle of three of them, where their art is.
    const std::vector<int> crossed = rooms_crossed_through_middle(route, passed);
    std::string names;
    for (int room : crossed) names += " " + std::to_string(room);
    EXPECT_GE(crossed.size(), 3u) << "landmarks crossed through their middle:" << names;
    // Where ways meet: three of those have three ways out or four, a crossing a player knows again.
    const auto links = room_links(level);
    const auto at_junctions = std::count_if(
        crossed.begin(), crossed.end(), [&](int room) { return links[static_cast<std::size_t>(room)].size() >= 3; });
    EXPECT_GE(at_junctions, 3) << "landmarks crossed through their middle:" << names;
}

// Rooms are crossed, not skirted: in a third of them at least an opening lies
// in the middle of an edge or is two or three cells wide, away from the ring
// road's corners; a tenth of the ways between rooms at least are wide.
TEST_P(EpisodeSource, AThirdOfTheRoomsOpenInTheMiddleOfAnEdgeOrWide) {
    const OpeningKinds kinds = opening_kinds(level);
    EXPECT_GE(3 * kinds.rooms_crossed, room_count);
    EXPECT_GE(10 * kinds.wide, kinds.corner + kinds.middle + kinds.wide);
}

// A player tells the regions apart by their outer walls.
TEST_P(EpisodeSource, EveryRegionHasAnOuterWallOfItsOwn) {
    const EpisodePlan plan =
        read_episode_plan(std::string(KRZ_CONTENT_DIR) + "/plans/episode" + std::to_string(GetParam()) + ".plan");
    std::map<int, char> frames;
    for (const Region& region : plan.regions) {
        const auto [at, fresh] = frames.emplace(region.frame_block, region.letter);
        EXPECT_TRUE(fresh) << "regions " << at->second << " and " << region.letter << " share their outer wall";
    }
}

INSTANTIATE_TEST_SUITE_P(Episodes, EpisodeSource, testing::Values(1, 2, 3));

// Wall or not, cell by cell: no room looks like another, in one episode or across them.
TEST(EpisodeSources, NoTwoRoomsHaveTheSameWallsWithinOrAcrossEpisodes) {
    std::map<std::vector<bool>, std::string> seen;
    int orbs_before = 0;
    for (int episode = 1; episode <= 3; ++episode) {
        const Level level = level_from_text(test::read_text(source_of(episode)), source_of(episode));
        int orbs = 0;
        for (int room = 1; room <= room_count; ++room) {
            const auto& cells = level.room(room).cells;
            std::vector<bool> walls;
            for (auto code : cells) walls.push_back(is_wall(code));
            const std::string name = "episode " + std::to_string(episode) + " room " + std::to_string(room);
            const auto [at, fresh] = seen.emplace(walls, name);
            EXPECT_TRUE(fresh) << name << " has the walls of " << at->second;
            orbs += static_cast<int>(std::count(cells.begin(), cells.end(), cell::orb_start));
        }
        EXPECT_GT(orbs, orbs_before) << "episode " << episode << " has more orbs than the one before";
        orbs_before = orbs;
    }
}

// The rooms a player remembers, met again in another episode or later in the
// same one, look like places of their own: no key or exit room nearly repeats
// another's walls.
TEST(EpisodeSources, EveryKeyAndExitRoomHasAShapeOfItsOwnWithinAndAcrossEpisodes) {
    struct KeyRoom {
        std::string name;
        RoomGrid grid;
    };
    std::vector<KeyRoom> key_rooms;
    for (int episode = 1; episode <= 3; ++episode) {
        const Level level = level_from_text(test::read_text(source_of(episode)), source_of(episode));
        for (int room = 1; room <= room_count; ++room)
            if (holds_key_or_exit(level.room(room)))
                key_rooms.push_back(
                    {"episode " + std::to_string(episode) + " room " + std::to_string(room), level.room(room)});
    }
    EXPECT_GE(key_rooms.size(), 3u * 4u);
    for (std::size_t a = 0; a < key_rooms.size(); ++a)
        for (std::size_t b = a + 1; b < key_rooms.size(); ++b)
            EXPECT_GE(inner_floor_difference(key_rooms[a].grid, key_rooms[b].grid), key_rooms_differ_by)
                << key_rooms[a].name << " and " << key_rooms[b].name;
}

TEST(EpisodeSources, TheLevelFolderHoldsOnlyTheThreeSources) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KRZ_CONTENT_DIR) + "/levels"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, (std::set<std::string>{"episode1.txt", "episode2.txt", "episode3.txt"}))
        << "a tool's leftovers belong in the build folder";
}

TEST(EpisodeSources, EachEpisodeAsksMoreThanTheOneBefore) {
    std::vector<Route> routes;
    std::vector<int> keys;
    for (int episode = 1; episode <= 3; ++episode) {
        const Level level = level_from_text(test::read_text(source_of(episode)), source_of(episode));
        routes.push_back(solve(level));
        ASSERT_TRUE(routes.back().found) << "episode " << episode;
        const KeySet needed = keys_needed(level, routes.back());
        keys.push_back(std::popcount(static_cast<unsigned>(needed)));
    }
    EXPECT_GE(keys[0], 3) << "keys needed";
    for (std::size_t k = 1; k < routes.size(); ++k) {
        SCOPED_TRACE("episode " + std::to_string(k + 1));
        EXPECT_GT(routes[k].cells, routes[k - 1].cells) << "a longer route";
        EXPECT_GT(routes[k].legs.size(), routes[k - 1].legs.size());
        EXPECT_GE(keys[k], keys[k - 1]) << "keys nested at least as deep";
    }
}

}  // namespace
