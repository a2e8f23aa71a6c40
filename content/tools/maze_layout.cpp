// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/maze_layout.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>
#include <vector>

#include "content/tools/orb_report.h"
#include "content/tools/room_carving.h"
#include "content/tools/room_likeness.h"
#include "content/tools/room_styles.h"
#include "content/tools/route_figures.h"
#include "content/tools/tick_drive.h"

namespace krz::content {

namespace {

constexpr const char* side_names[4] = {"west", "east", "north", "south"};

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

bool passable(int code) { return !is_wall(code); }

// Where the link from a room to its neighbour meets their edges: on rows
// 2 and 8 and columns 2 and 11, where the ring road's corners are (see
// room_styles.h), chosen so that every room's openings lie at four different
// corners, the west and east ones never in line: a tank driving round the
// ring stops at each corner and can leave by each opening.
int link_place(int room, int side) {
    if (side == west) return link_place(west_of(room), east);
    if (side == north) return link_place(north_of(room), south);
    const int i = map_row(room), j = map_column(room);
    if (side == east) return (((i - 1) & 1) ^ (j & 1)) ? 2 : room_rows - 1;
    return (((j - 1) & 1) ^ (i & 1)) ? room_columns - 1 : 2;
}

// The other place on the same side.
int other_place(int side, int at) {
    if (side == west || side == east) return at == 2 ? room_rows - 1 : 2;
    return at == 2 ? room_columns - 1 : 2;
}

// Two rooms with the same walls, cell by cell, look alike whatever their blocks.
bool same_walls(const RoomGrid& a, const RoomGrid& b) {
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (is_wall(a.cells[i]) != is_wall(b.cells[i])) return false;
    return true;
}

struct Layout {
    const EpisodePlan& plan;
    const std::vector<Level>& others;  // the other episodes, whose rooms this one must not repeat
    std::vector<RoomPlan> rooms = std::vector<RoomPlan>(room_count + 1);
    std::vector<std::array<bool, 4>> fixed =
        std::vector<std::array<bool, 4>>(room_count + 1);  // openings drawn by hand
    std::vector<Style> style = std::vector<Style>(room_count + 1, Style::halls);

    Layout(const EpisodePlan& p, const std::vector<Level>& other_episodes) : plan(p), others(other_episodes) {}
    // Whether another room of this level (than `room`) or any room of the others has these walls.
    bool repeats(const Level& level, int room, const RoomGrid& grid) const {
        for (int other = 1; other <= room_count; ++other)
            if (other != room && same_walls(level.room(other), grid)) return true;
        return std::any_of(others.begin(), others.end(), [&](const Level& episode) {
            return std::any_of(episode.rooms.begin(), episode.rooms.end(),
                               [&](const RoomGrid& other) { return same_walls(other, grid); });
        });
    }
    char region(int room) const { return plan.region_of[static_cast<std::size_t>(room)]; }
    bool hand_made(int room) const { return plan.hand_made_room(room) != nullptr; }
    bool crossed_landmark(int room) const {
        const HandMadeRoom* landmark = plan.landmark_room(room);
        return landmark && landmark->crossed;
    }
    bool drawn_by_hand(int room) const { return hand_made(room) || plan.landmark_room(room) != nullptr; }
    bool linked(int room, int side) const {
        return rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)] != 0;
    }
    void link(int room, int side, int at) {
        rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)] = at;
        rooms[static_cast<std::size_t>(neighbour(room, side))].opening[static_cast<std::size_t>(opposite(side))] = at;
    }
    // Where a link inside a region meets the rooms' edges: now and then (by
    // the plan's share) in the middle of the edge, row 5 or column 6 or 7, so
    // that the tank drives into the room's middle; at a ring corner where a
    // room drawn by hand, a landmark or another region lies beyond.
    int place_of(int room, int side) const {
        const int corner = link_place(room, side);
        const int next = neighbour(room, side);
        if (!next || hand_made(room) || hand_made(next) || region(room) != region(next)) return corner;
        const bool fitted =
            crossed_landmark(room) || crossed_landmark(next);  // its art is met in the middle, to be crossed
        if (!fitted && (drawn_by_hand(room) || drawn_by_hand(next))) return corner;
        if (!fitted && plan.region(room).styles.front() == Style::corridors)
            return corner;  // a labyrinth keeps to its ring
        const int first = side == west || side == north ? next : room;
        const int toward = side == west ? east : side == north ? south : side;
        if (!fitted && (first * 37 + toward * 11) % 100 >= plan.middle_chance) return corner;
        return toward == east ? 5 : (map_column(first) % 2 ? 6 : 7);
    }
    int degree(int room) const {
        int d = 0;
        for (int side = 0; side < 4; ++side) d += linked(room, side);
        return d;
    }
};

// The openings of the rooms drawn by hand: one floor (or door) cell at most
// on a side, where the corridors of a neighbour can meet it.
void take_hand_made_openings(Layout& layout) {
    for (const HandMadeRoom& hand : layout.plan.hand_made) {
        for (int side = 0; side < 4; ++side) {
            std::vector<int> open;
            const int length = side == west || side == east ? room_rows : room_columns;
            for (int k = 1; k <= length; ++k) {
                auto [r, c] = port_cell(side, k);
                if (passable(hand.grid.at(r, c))) open.push_back(k);
            }
            const std::string where = "room " + std::to_string(hand.room);
            if (open.empty()) continue;
            if (open.size() > 1) refuse(where + " has more than one opening on a side");
            if (!neighbour(hand.room, side)) refuse(where + " opens over the edge of the map");
            const int at = open[0];
            if (at != link_place(hand.room, side))
                refuse(where + " has its " + side_names[side] + " opening at " + std::to_string(at) +
                       ", where its neighbours need " + std::to_string(link_place(hand.room, side)));
            const int next = neighbour(hand.room, side);
            if (layout.hand_made(next) &&
                layout.rooms[static_cast<std::size_t>(next)].opening[static_cast<std::size_t>(opposite(side))] == 0 &&
                layout.fixed[static_cast<std::size_t>(next)][static_cast<std::size_t>(opposite(side))])
                refuse(where + " opens into a wall of room " + std::to_string(next));
            const char here = layout.region(hand.room), there = layout.region(next);
            const bool planned =
                here == there ||
                std::any_of(layout.plan.ways.begin(), layout.plan.ways.end(), [&](const RegionWay& way) {
                    return (way.from == here && way.to == there) || (way.from == there && way.to == here);
                });
            if (!planned) refuse(where + " opens into region " + there + ", with no way there in the plan");
            layout.link(hand.room, side, at);
            layout.fixed[static_cast<std::size_t>(hand.room)][static_cast<std::size_t>(side)] = true;
            layout.fixed[static_cast<std::size_t>(next)][static_cast<std::size_t>(opposite(side))] = true;
        }
        for (int side = 0; side < 4; ++side) {
            layout.fixed[static_cast<std::size_t>(hand.room)][static_cast<std::size_t>(side)] = true;
            if (const int next = neighbour(hand.room, side))
                layout.fixed[static_cast<std::size_t>(next)][static_cast<std::size_t>(opposite(side))] = true;
        }
    }
    // Two rooms drawn by hand side by side must agree.
    for (const HandMadeRoom& hand : layout.plan.hand_made)
        for (int side = 0; side < 4; ++side) {
            const int next = neighbour(hand.room, side);
            const HandMadeRoom* other = next ? layout.plan.hand_made_room(next) : nullptr;
            if (!other) continue;
            for (int k = 1; k <= (side == west || side == east ? room_rows : room_columns); ++k) {
                auto [r, c] = port_cell(side, k);
                auto [r2, c2] = port_cell(opposite(side), k);
                if (passable(hand.grid.at(r, c)) != passable(other->grid.at(r2, c2)))
                    refuse("rooms " + std::to_string(hand.room) + " and " + std::to_string(next) + " do not meet");
            }
        }
}

struct Components {
    std::vector<int> parent = std::vector<int>(room_count + 1);
    Components() { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) {
        return parent[static_cast<std::size_t>(x)] == x
                   ? x
                   : parent[static_cast<std::size_t>(x)] = find(parent[static_cast<std::size_t>(x)]);
    }
    bool join(int a, int b) {
        a = find(a), b = find(b);
        if (a == b) return false;
        parent[static_cast<std::size_t>(a)] = b;
        return true;
    }
};

// Inside every region: a random tree of its rooms, some of the spare links
// opened for loops, and rooms left with one way out given a second.
void link_regions(Layout& layout, Rng& rng) {
    Components components;
    std::vector<std::pair<int, int>> spare;  // (room, side) within a region, free to open
    for (int room = 1; room <= room_count; ++room)
        for (int side : {east, south}) {
            const int next = neighbour(room, side);
            if (!next || layout.region(room) != layout.region(next)) continue;
            if (layout.linked(room, side))
                components.join(room, next);
            else if (!layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)])
                spare.push_back({room, side});
        }
    rng.shuffle(spare);
    std::vector<std::pair<int, int>> unused;
    for (auto [room, side] : spare) {
        if (components.join(room, neighbour(room, side)))
            layout.link(room, side, layout.place_of(room, side));
        else
            unused.push_back({room, side});
    }
    // A region of corridors stays a labyrinth: a tree of rooms, with blind ends.
    auto labyrinth = [&](int room) { return layout.plan.region(room).styles.front() == Style::corridors; };
    for (auto [room, side] : unused)
        if (!labyrinth(room) && rng.chance(layout.plan.loop_chance))
            layout.link(room, side, layout.place_of(room, side));
    for (int room = 1; room <= room_count; ++room) {
        if (layout.hand_made(room) || labyrinth(room) || layout.degree(room) != 1) continue;
        for (auto [r, side] : unused) {
            const int next = neighbour(r, side);
            if ((r == room || next == room) && !layout.linked(r, side)) {
                layout.link(r, side, layout.place_of(r, side));
                break;
            }
        }
    }
    for (int room = 1; room <= room_count; ++room)
        for (int other = room + 1; other <= room_count; ++other)
            if (layout.region(room) == layout.region(other) && components.find(room) != components.find(other))
                refuse(std::string("region ") + layout.region(room) + " falls apart between rooms " +
                       std::to_string(room) + " and " + std::to_string(other));
}

// The plan's ways between regions: a door on one link, or two open links.
void link_between_regions(Layout& layout, Rng& rng) {
    for (const RegionWay& way : layout.plan.ways) {
        std::vector<std::pair<int, int>> drawn, free;  // (room in `from`, side towards `to`)
        for (int room = 1; room <= room_count; ++room) {
            if (layout.region(room) != way.from) continue;
            for (int side = 0; side < 4; ++side) {
                const int next = neighbour(room, side);
                if (!next || layout.region(next) != way.to) continue;
                if (layout.linked(room, side))
                    drawn.push_back({room, side});
                else if (!layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)])
                    free.push_back({room, side});
            }
        }
        const std::string name = std::string(1, way.from) + " to " + way.to;
        if (!drawn.empty()) {
            // A room drawn by hand holds this way, with its door drawn where it belongs.
            if (way.door && drawn.size() != 1) refuse("the door from " + name + " is not the only way");
            continue;
        }
        if (way.from_room) {
            // The plan names the door's place.
            std::erase_if(free, [&](const std::pair<int, int>& candidate) {
                return candidate.first != way.from_room || neighbour(candidate.first, candidate.second) != way.to_room;
            });
        }
        if (free.empty()) refuse("regions " + name + " do not touch where a way can be made");
        rng.shuffle(free);
        // A door stands in the corner of the room beyond: best where no other opening shares that corner.
        if (way.door)
            std::stable_partition(free.begin(), free.end(), [&](const std::pair<int, int>& candidate) {
                const int room = neighbour(candidate.first, candidate.second), side = opposite(candidate.second);
                const bool high = link_place(room, side) == 2;  // row 2 or column 2
                const int partner = side == west || side == east ? (high ? north : south) : (high ? west : east);
                const int partner_at = side == west || side == north ? 2
                                       : side == east                ? room_columns - 1
                                                                     : room_rows - 1;
                return layout.rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(partner)] !=
                       partner_at;
            });
        const int ways = way.door ? 1 : std::min<int>(2, static_cast<int>(free.size()));
        for (int k = 0; k < ways; ++k) {
            auto [room, side] = free[static_cast<std::size_t>(k)];
            layout.link(room, side, link_place(room, side));
            if (way.door) {
                // On the far side, where the tank stands on its own floor when it opens it.
                RoomPlan& beyond = layout.rooms[static_cast<std::size_t>(neighbour(room, side))];
                beyond.door_side = opposite(side);
                beyond.door_code = way.door;
            }
        }
    }
}

// Carves every room not drawn by hand; where a room's openings defeat it,
// one of its openings that no hand drew moves (in both rooms) and both are carved again.
Level carve_rooms(Layout& layout, Rng& rng) {
    Level level;
    std::vector<bool> done(room_count + 1, false);
    for (const HandMadeRoom& hand : layout.plan.hand_made) {
        level.room(hand.room) = hand.grid;
        done[static_cast<std::size_t>(hand.room)] = true;
    }
    for (int round = 0;; ++round) {
        bool all = true;
        for (int room = 1; room <= room_count; ++room) {
            if (done[static_cast<std::size_t>(room)]) continue;
            const Region& region = layout.plan.region(room);
            const Style style =
                region.styles[static_cast<std::size_t>(rng.below(static_cast<int>(region.styles.size())))];
            const auto grid = carve_in_style(rng, style, layout.rooms[static_cast<std::size_t>(room)], region);
            const bool twin = grid && layout.repeats(level, room, *grid);
            if (grid && !twin) {
                level.room(room) = *grid;
                layout.style[static_cast<std::size_t>(room)] = style;
                done[static_cast<std::size_t>(room)] = true;
                continue;
            }
            all = false;
            if (twin) continue;  // carved again in the next round, differently
            std::vector<int> sides;
            for (int side = 0; side < 4; ++side)
                if (layout.linked(room, side) &&
                    !layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)])
                    sides.push_back(side);
            if (sides.empty()) continue;
            const int side = sides[static_cast<std::size_t>(rng.below(static_cast<int>(sides.size())))];
            layout.link(
                room, side,
                other_place(side,
                            layout.rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)]));
            done[static_cast<std::size_t>(neighbour(room, side))] = false;
        }
        if (all) return level;
        if (round > 2000) {
            std::string rooms;
            for (int room = 1; room <= room_count; ++room)
                if (!done[static_cast<std::size_t>(room)]) rooms += " " + std::to_string(room);
            refuse("rooms that cannot be carved:" + rooms);
        }
    }
}

// Some links inside a region, between two carved rooms, widened to two or
// three cells (by the plan's share) where the floor inside both rooms meets
// every cell of the mouth: a wide way in leads the eye across the room. Each
// room must stay drivable, stops and all, whichever cell of the mouth it is
// entered by.
void widen_openings(Layout& layout, Level& level, Rng& rng) {
    // A corridor stays one cell wide, a tight room tight.
    auto carved = [&](int room) {
        return !layout.drawn_by_hand(room) && layout.rooms[static_cast<std::size_t>(room)].door_side < 0 &&
               layout.style[static_cast<std::size_t>(room)] != Style::corridors;
    };
    auto drivable = [&](int room, const RoomGrid& grid) {
        return room_navigable(grid, layout.rooms[static_cast<std::size_t>(room)], room == start_room, {});
    };
    for (int room = 1; room <= room_count; ++room)
        for (int side : {east, south}) {
            const int next = neighbour(room, side);
            if (!next || layout.region(room) != layout.region(next) || !layout.linked(room, side) || !carved(room) ||
                !carved(next))
                continue;
            if (!rng.chance(layout.plan.wide_chance)) continue;
            const int at = layout.rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)];
            const int length = side == east ? room_rows : room_columns;
            std::vector<std::vector<int>> mouths{{at - 1, at}, {at, at + 1}, {at - 1, at, at + 1}};
            std::erase_if(
                mouths, [&](const std::vector<int>& mouth) { return mouth.front() < 2 || mouth.back() > length - 1; });
            rng.shuffle(mouths);
            for (const std::vector<int>& mouth : mouths) {
                RoomGrid here = level.room(room), there = level.room(next);
                bool open_inside = true;
                for (int k : mouth) {
                    auto [r, c] = port_cell(side, k);
                    auto [r2, c2] = port_cell(opposite(side), k);
                    const int in_r = side == south ? r - 1 : r, in_c = side == east ? c - 1 : c;
                    const int in_r2 = side == south ? r2 + 1 : r2, in_c2 = side == east ? c2 + 1 : c2;
                    open_inside =
                        open_inside && here.at(in_r, in_c) == cell::empty && there.at(in_r2, in_c2) == cell::empty;
                    here.at(r, c) = cell::empty;
                    there.at(r2, c2) = cell::empty;
                }
                if (!open_inside || !drivable(room, here) || !drivable(next, there)) continue;
                if (layout.repeats(level, room, here) || layout.repeats(level, next, there)) continue;
                level.room(room) = here;
                level.room(next) = there;
                break;
            }
        }
}

// Whether a room opens more than one cell wide on some side (a widened link).
bool opens_wide(const RoomGrid& grid) {
    for (int side = 0; side < 4; ++side) {
        const int length = side == west || side == east ? room_rows : room_columns;
        int open = 0;
        for (int k = 1; k <= length; ++k) {
            auto [r, c] = port_cell(side, k);
            open += passable(grid.at(r, c));
        }
        if (open > 1) return true;
    }
    return false;
}

// Whether the links inside a region still join all its rooms.
bool region_whole(const Layout& layout, char region) {
    std::vector<int> todo, rooms;
    std::set<int> seen;
    for (int room = 1; room <= room_count; ++room)
        if (layout.region(room) == region) rooms.push_back(room);
    todo.push_back(rooms.front());
    seen.insert(rooms.front());
    while (!todo.empty()) {
        const int room = todo.back();
        todo.pop_back();
        for (int side = 0; side < 4; ++side) {
            const int next = neighbour(room, side);
            if (next && layout.linked(room, side) && layout.region(next) == region && seen.insert(next).second)
                todo.push_back(next);
        }
    }
    return seen.size() == rooms.size();
}

// What the route costs a player in ground already seen: the cells of legs
// that enter no new room (turns inside a room count), then those through
// rooms seen on an earlier visit.
double known_ground_score(const Route& route) { return known_ground_share(route) + known_rooms_share(route) / 100; }

void draw_landmark(const Layout& layout, Level& level, HandMadeRoom landmark);

// The rooms the plan's landmarks stand in.
std::vector<int> landmark_rooms(const EpisodePlan& plan) {
    std::vector<int> rooms;
    for (const HandMadeRoom& landmark : plan.landmarks) rooms.push_back(landmark.room);
    return rooms;
}

// The way leads the eye: it drives through the middle of three landmarks (or
// all, where a plan has fewer).
std::size_t landmarks_to_cross(const std::vector<int>& landmarks) { return std::min<std::size_t>(3, landmarks.size()); }

// Open halls (at least half their cells floor) and tight rooms (at most a quarter).
struct RoomSizes {
    int open = 0;
    int tight = 0;
};

RoomSizes room_sizes(const Level& level) {
    RoomSizes sizes;
    for (int room = 1; room <= room_count; ++room) {
        sizes.open += open_cells(level.room(room)) >= records_per_room / 2;
        sizes.tight += open_cells(level.room(room)) <= records_per_room / 4;
    }
    return sizes;
}

// The longest route of the episodes before, in cells and legs: this one must ask more.
struct RouteFloor {
    int cells = 0;
    std::size_t legs = 0;
};

// The route crosses rooms rather than turning inside them: rooms on it are
// carved anew, their links inside the region (or to a region it is joined
// to by open ways) moved to another corner or the middle of the edge, a loop
// opened beside them, or the room made a lane; each change is kept when the
// route it gives drives less known ground and keeps what the episode must
// (see faults_of), the route within a tenth of its first length. Early on a
// change a little worse is kept now and then; the best layout seen is the
// one returned. A fitted landmark is drawn anew over the room carved under
// it; rooms drawn by hand, with a door, or opening wide keep their walls.
Route cross_rooms(Layout& layout, Level& level, Route route, Rng& rng, RouteFloor floor, int tries) {
    const std::vector<int> landmarks = landmark_rooms(layout.plan);
    const std::size_t landmarks_needed = landmarks_to_cross(landmarks);
    const int most_cells = route.cells + route.cells / 10;
    double score = known_ground_score(route);
    // What the episode must keep, counted: three landmarks crossed (where ways meet), fifteen
    // open halls and fifteen tight rooms, a route longer than the episodes'
    // before. A change never adds to these faults.
    auto faults_of = [&](const Route& way) {
        const RoomSizes sizes = room_sizes(level);
        const std::vector<int> crossed = rooms_crossed_through_middle(way, landmarks);
        // Landmarks where ways meet: three ways out or four.
        const std::size_t at_junctions = static_cast<std::size_t>(
            std::count_if(crossed.begin(), crossed.end(), [&](int room) { return layout.degree(room) >= 3; }));
        return static_cast<int>(landmarks_needed - std::min(crossed.size(), landmarks_needed)) +
               static_cast<int>(landmarks_needed - std::min(at_junctions, landmarks_needed)) + (sizes.tight < 15) +
               (sizes.open < 15) + (way.cells <= floor.cells) + (way.legs.size() <= floor.legs);
    };
    int faults = faults_of(route);
    struct Best {
        int faults;
        double score;
        Level level;
        std::vector<RoomPlan> rooms;
        std::vector<Style> style;
        Route route;
    } best{faults, score, level, layout.rooms, layout.style, route};
    // A fitted landmark is drawn anew over the room carved under it.
    auto free_room = [&](int room) {
        const HandMadeRoom* landmark = room ? layout.plan.landmark_room(room) : nullptr;
        return room && !layout.hand_made(room) && (!landmark || landmark->fitted) &&
               layout.rooms[static_cast<std::size_t>(room)].door_side < 0 && !opens_wide(level.room(room));
    };
    // Rooms of one region, or of two the plan joins by open ways, may be linked anew.
    auto open_way = [&](int room, int next) {
        const char here = layout.region(room), there = layout.region(next);
        return here == there ||
               std::any_of(layout.plan.ways.begin(), layout.plan.ways.end(), [&](const RegionWay& way) {
                   return way.door == 0 &&
                          ((way.from == here && way.to == there) || (way.from == there && way.to == here));
               });
    };
    auto carve = [&](int room) {
        const Region& region = layout.plan.region(room);
        const Style style = region.styles[static_cast<std::size_t>(rng.below(static_cast<int>(region.styles.size())))];
        const auto grid = carve_in_style(rng, style, layout.rooms[static_cast<std::size_t>(room)], region);
        if (!grid || layout.repeats(level, room, *grid)) return false;
        level.room(room) = *grid;
        layout.style[static_cast<std::size_t>(room)] = style;
        if (const HandMadeRoom* landmark = layout.plan.landmark_room(room)) {
            try {
                draw_landmark(layout, level, *landmark);
            } catch (const std::runtime_error&) {
                return false;  // the level and the layout are put back as they were
            }
        }
        return true;
    };
    // The room becomes a lane, west to east or north to south, its other links
    // closed where its region stays whole; it and its neighbours are carved anew.
    auto make_lane = [&](int room) {
        const int axis = rng.chance(50) ? east : south;
        std::vector<int> touched{room};
        for (int side = 0; side < 4; ++side) {
            const int next = neighbour(room, side);
            const bool along = side == axis || side == opposite(axis);
            if (along && (!next || !open_way(room, next) || !free_room(next) ||
                          layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)]))
                return false;
            if (!along && layout.linked(room, side) &&
                (layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)] || !free_room(next)))
                return false;
        }
        const int at = axis == east ? 2 * rng.below(4) + 2 : 2 + rng.below(room_columns - 2);  // rows 2, 4, 6, 8
        for (int side = 0; side < 4; ++side) {
            const int next = neighbour(room, side);
            const bool along = side == axis || side == opposite(axis);
            if (along) {
                layout.link(room, side, at);
                touched.push_back(next);
            } else if (layout.linked(room, side)) {
                layout.link(room, side, 0);
                touched.push_back(next);
            }
        }
        if (!region_whole(layout, layout.region(room))) return false;
        return std::all_of(touched.begin(), touched.end(), [&](int r) { return carve(r); });
    };
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::set<int> on_route;
        for (const Leg& leg : route.legs) on_route.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
        std::vector<int> candidates;
        for (int room : on_route)
            if (free_room(room)) candidates.push_back(room);
        if (candidates.empty()) break;
        const int room = candidates[static_cast<std::size_t>(rng.below(static_cast<int>(candidates.size())))];
        const Level level_before = level;
        const std::vector<RoomPlan> rooms_before = layout.rooms;
        const std::vector<Style> style_before = layout.style;
        bool made = false;
        const int move = rng.below(4);
        if (move == 0) {
            made = carve(room);
        } else if (move == 3) {
            made = make_lane(room);
        } else {
            const int side = rng.below(4);
            const int next = neighbour(room, side);
            const bool inside_region = next && open_way(room, next) && free_room(next) &&
                                       !layout.fixed[static_cast<std::size_t>(room)][static_cast<std::size_t>(side)];
            const bool labyrinth = layout.plan.region(room).styles.front() == Style::corridors;
            // A labyrinth stays a tree but where a landmark stands, to be a crossing.
            const bool loops_allowed = !labyrinth || layout.plan.landmark_room(room) || layout.plan.landmark_room(next);
            if (inside_region && (layout.linked(room, side) || (move == 2 && loops_allowed))) {
                const int length = side == west || side == east ? room_rows : room_columns;
                const int middle = side == west || side == east ? 5 : 6 + rng.below(2);
                const std::array<int, 3> places{2, length - 1, middle};
                const int at = rng.below(3);
                const int was = layout.rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)];
                if (places[static_cast<std::size_t>(at)] != was) {
                    layout.link(room, side, places[static_cast<std::size_t>(at)]);
                    made = carve(room) && carve(next);
                }
            }
        }
        if (made) {
            Route changed = solve(level);
            const int changed_faults = faults_of(changed);
            const double changed_score = known_ground_score(changed);
            // Now and then, early on, a change a little worse is kept too, so that
            // the search leaves a layout no single change improves.
            const double leeway = 0.01 * (tries - attempt) / tries * rng.below(100) / 100.0;
            if (changed.found && changed.cells <= most_cells &&
                (changed_faults < faults || (changed_faults == faults && changed_score < score + leeway))) {
                faults = changed_faults;
                score = changed_score;
                route = std::move(changed);
                if (faults < best.faults || (faults == best.faults && score < best.score))
                    best = {faults, score, level, layout.rooms, layout.style, route};
                continue;
            }
        }
        level = level_before;
        layout.rooms = rooms_before;
        layout.style = style_before;
    }
    level = best.level;
    layout.rooms = best.rooms;
    layout.style = best.style;
    return best.route;
}

// A fitted landmark whose art cannot be driven between the openings it takes
// gets one or two of its inner cells turned (floor to wall or wall to floor),
// the fewest that make it drivable, first away from the middle where its art is.
void fit_inside(const Layout& layout, const Level& level, HandMadeRoom& landmark, const RoomPlan& openings) {
    const bool start = landmark.room == start_room;
    auto fits = [&](const RoomGrid& grid) {
        return room_navigable(grid, openings, start, {}) && !layout.repeats(level, landmark.room, grid);
    };
    if (room_navigable(landmark.grid, openings, start, {})) return;
    std::vector<std::pair<int, int>> cells;
    for (int r = 2; r < room_rows; ++r)
        for (int c = 2; c < room_columns; ++c) {
            const int code = landmark.grid.at(r, c);
            if (code == cell::empty || is_wall(code)) cells.push_back({r, c});
        }
    std::stable_partition(cells.begin(), cells.end(),
                          [](const std::pair<int, int>& at) { return !in_room_middle(at.first, at.second); });
    const std::int16_t block = landmark.grid.at(1, 1);
    // One turned cell, then two, then three: the first fit found, so the same plan gives the same room.
    std::function<bool(RoomGrid&, std::size_t, int)> try_turns = [&](RoomGrid& grid, std::size_t from, int turns) {
        if (turns == 0) return fits(grid);
        for (std::size_t k = from; k < cells.size(); ++k) {
            std::int16_t& code = grid.at(cells[k].first, cells[k].second);
            const std::int16_t was = code;
            code = is_wall(was) ? static_cast<std::int16_t>(cell::empty) : block;
            if (try_turns(grid, k + 1, turns - 1)) return true;
            code = was;  // the art's own block back, not the frame's
        }
        return false;
    };
    // As in a carved room, a wall across the ring beside a mid-edge opening, on
    // one side or the other, stops a tank driving round in line with it.
    std::vector<std::pair<int, int>> middles;  // (side, at)
    for (int side = 0; side < 4; ++side) {
        const int at = openings.opening[static_cast<std::size_t>(side)];
        const int length = side == west || side == east ? room_rows : room_columns;
        if (at && at != 2 && at != length - 1) middles.push_back({side, at});
    }
    for (int turns = 0; turns <= 3; ++turns)
        for (int guided = 0; guided < 2; ++guided)
            for (unsigned after = 0; after < (guided ? 1u << middles.size() : 1u); ++after) {
                RoomGrid grid = landmark.grid;
                // Bit m of `after`: the guide of middle m stands after it (row or column + 1), else before it.
                for (std::size_t m = 0; guided && m < middles.size(); ++m) {
                    const auto [side, at] = middles[m];
                    const int beside = at + (after & (1u << m) ? 1 : -1);
                    if (side == west || side == east)
                        grid.at(beside, side == west ? 2 : room_columns - 1) = block;
                    else
                        grid.at(side == north ? 2 : room_rows - 1, beside) = block;
                }
                if (try_turns(grid, 0, turns)) {
                    landmark.grid = grid;
                    return;
                }
            }
}

// A landmark over the room laid out in its place, after everything else, so
// that it changes no other room: it must open where the room it covers
// opens, hold no door of the layout's, and be drivable between its openings
// as a carved room is.
void draw_landmark(const Layout& layout, Level& level, HandMadeRoom landmark) {
    const std::string where = "landmark " + std::to_string(landmark.room);
    const RoomPlan& openings = layout.rooms[static_cast<std::size_t>(landmark.room)];
    if (openings.door_side >= 0) refuse(where + " covers the room of a door between regions");
    const RoomGrid& laid_out = level.room(landmark.room);
    if (landmark.fitted) {
        // Its border is the laid-out room's: floor where that opens, its frame elsewhere.
        for (int side = 0; side < 4; ++side)
            for (int k = 1; k <= (side == west || side == east ? room_rows : room_columns); ++k) {
                auto [r, c] = port_cell(side, k);
                landmark.grid.at(r, c) = passable(laid_out.at(r, c)) ? laid_out.at(r, c) : landmark.grid.at(1, 1);
            }
    }
    for (int side = 0; side < 4; ++side)
        for (int k = 1; k <= (side == west || side == east ? room_rows : room_columns); ++k) {
            auto [r, c] = port_cell(side, k);
            if (passable(landmark.grid.at(r, c)) != passable(laid_out.at(r, c)))
                refuse(where + " does not open where the room laid out there does, on its " + side_names[side] +
                       " side");
        }
    if (landmark.fitted) fit_inside(layout, level, landmark, openings);
    if (!room_navigable(landmark.grid, openings, landmark.room == start_room, {})) {
        std::ostringstream at;
        for (int side = 0; side < 4; ++side)
            if (const int place = openings.opening[static_cast<std::size_t>(side)])
                at << (at.tellp() > 0 ? " " : "") << side_names[side] << " " << place;
        refuse(where + " cannot be driven between its openings (" + at.str() + ")");
    }
    if (layout.repeats(level, landmark.room, landmark.grid)) refuse(where + " has the walls of another room");
    level.room(landmark.room) = landmark.grid;
}

void draw_landmarks(const Layout& layout, Level& level) {
    for (const HandMadeRoom& landmark : layout.plan.landmarks) draw_landmark(layout, level, landmark);
}

std::string heading(const Layout& layout) {
    std::ostringstream out;
    // The source is ours like every other: its licence line comes first.
    out << "SPDX-License-Identifier: GPL-3.0-or-later\n"
        << "Episode " << layout.plan.episode
        << ": the rooms of the labyrinth, map row by map row (ten rooms side by side).\n"
        << "Cells are the editor's keys: 0 floor, 1 B C J blocks, E H / F I wall pieces,\n"
        << "2-5 doors, 6-9 keys, A orb, K exit. Laid out by content/tools/make_maze from\n"
        << "content/plans/episode" << layout.plan.episode << ".plan; the comment over each map row names every room's\n"
        << "region and style, and the rooms drawn by hand (kept as drawn in the plan).\n\nRegions:\n";
    for (const Region& region : layout.plan.regions) {
        out << "  " << region.letter << " " << region.name << ":";
        for (Style style : region.styles) out << " " << style_name(style);
        out << "\n";
    }
    out << "Drawn by hand:\n";
    for (const auto* rooms : {&layout.plan.hand_made, &layout.plan.landmarks})
        for (const HandMadeRoom& hand : *rooms) out << "  room " << hand.room << ", " << hand.what << "\n";
    return out.str();
}

// The level text with a comment under each "map row" line naming its rooms.
std::string annotated_text(const Layout& layout, const Level& level) {
    std::istringstream lines(level_to_text(level, heading(layout)));
    std::string out;
    int map_row_number = 0;
    for (std::string line; std::getline(lines, line);) {
        out += line + "\n";
        if (line.rfind("map row ", 0) != 0) continue;
        ++map_row_number;
        out += "#";
        for (int k = 1; k <= map_size; ++k) {
            const int room = (map_row_number - 1) * map_size + k;
            out +=
                std::string(k > 1 ? "," : "") + " " + std::to_string(room) + " " + layout.region(room) + " " +
                (layout.drawn_by_hand(room) ? "hand-made" : style_name(layout.style[static_cast<std::size_t>(room)]));
        }
        out += "\n";
    }
    return out;
}

// Every orb start with floor on all four sides: an orb that rises into a wall
// beside its start cell finds that cell in its way back (the cell keeps its
// code), and one in a corridor could hang there in front of the tank.
void check_orb_starts(const Level& level) {
    for (int room = 1; room <= room_count; ++room)
        for (int r = 1; r <= room_rows; ++r)
            for (int c = 1; c <= room_columns; ++c) {
                if (level.room(room).at(r, c) != cell::orb_start) continue;
                if (!orb_start_clear(level.room(room), r, c))
                    refuse("the orb of room " + std::to_string(room) + " (row " + std::to_string(r) + ", column " +
                           std::to_string(c) + ") does not stand on open floor");
            }
}

// A room of one-cell corridors has no floor an orb may start on (one that
// rose into the wall row beside it would hang there): a chamber of three by
// three cells opened off a corridor, the orb in its middle, where the tank
// still drives the room as before. False when no such chamber fits.
bool carve_orb_chamber(const Layout& layout, Level& level, int room, Rng& rng) {
    const RoomPlan& plan = layout.rooms[static_cast<std::size_t>(room)];
    const RoomGrid& grid = level.room(room);
    std::vector<std::pair<int, int>> middles;
    for (int r = 3; r <= room_rows - 2; ++r)
        for (int c = 3; c <= room_columns - 2; ++c) {
            bool touches_floor = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    touches_floor = touches_floor || grid.at(r + dr, c + dc) == cell::empty;
            if (touches_floor) middles.push_back({r, c});
        }
    rng.shuffle(middles);
    for (auto [r, c] : middles) {
        RoomGrid chamber = grid;
        bool walls_only = true;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                std::int16_t& code = chamber.at(r + dr, c + dc);
                walls_only = walls_only && (code == cell::empty || is_wall(code));
                code = cell::empty;
            }
        chamber.at(r, c) = cell::orb_start;
        if (!walls_only || !room_navigable(chamber, plan, room == start_room, {}) ||
            layout.repeats(level, room, chamber))
            continue;
        level.room(room) = chamber;
        return true;
    }
    return false;
}

// The orbs: one in every key and exit room where the plan guards them, and in
// rooms by the chance of the stage that opens them (never in a blind end
// without a key, which an orb would guard for nothing), then taken out again,
// the guards excepted, until the episode keeps its strength budget.
void place_orbs(const Layout& layout, Level& level, const Route& route, Rng& rng) {
    const EpisodePlan& plan = layout.plan;
    const OrbReport bare = measure_orbs(level, route);
    std::set<int> on_route{start_room};
    for (const Leg& leg : route.legs) on_route.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    std::set<int> guarded;
    for (int room = 1; room <= room_count; ++room) {
        RoomGrid& grid = level.room(room);
        if (plan.guards && holds_key_or_exit(grid)) {
            if (!place_orb(grid, rng)) refuse("room " + std::to_string(room) + " has no open floor for its guard");
            guarded.insert(room);
            continue;
        }
        const int stage = bare.opened_at[static_cast<std::size_t>(room)];
        // Off the route but for the guards: an orb eats holes into the walls
        // it brushes, and a tank that stops at such a hole stands out of line
        // for the legs that follow.
        if (layout.drawn_by_hand(room) || stage == 0 || layout.degree(room) < 2 || on_route.count(room)) continue;
        const auto& chances = plan.orb_chances;
        if (rng.chance(chances[std::min<std::size_t>(static_cast<std::size_t>(stage - 1), chances.size() - 1)]))
            place_orb(grid, rng);
    }
    check_orb_starts(level);
    const StrengthBudget budget = strength_budget(plan.episode);
    auto clear_orb = [](RoomGrid& grid) {
        std::replace(grid.cells.begin(), grid.cells.end(), static_cast<std::int16_t>(cell::orb_start),
                     static_cast<std::int16_t>(cell::empty));
    };
    for (int moves = 0;;) {
        const OrbReport report = measure_orbs(level, route);
        if (budget_faults(report, budget).empty()) break;
        const int misplaced = report.route_holds && guarded.count(report.route_hold_room) ? report.route_hold_room
                              : !report.doubtful_rooms.empty() && guarded.count(report.doubtful_rooms.front())
                                  ? report.doubtful_rooms.front()
                                  : 0;
        if (misplaced && ++moves < 200) {
            // A guard that pins the route's tank, or eats into a wall it stops at: it starts elsewhere in its room.
            RoomGrid& grid = level.room(misplaced);
            clear_orb(grid);
            place_orb(grid, rng);
            continue;
        }
        // The first stage whose explorer falls short, or the route.
        int stage = static_cast<int>(report.stages.size());
        for (std::size_t s = 0; s < report.stages.size(); ++s)
            if (hits_in_hand(report.stages[s].explorer_strength) < budget.hits_in_hand ||
                !report.stages[s].explorer_failure.empty()) {
                stage = static_cast<int>(s + 1);
                break;
            }
        const bool route_over = report.hits_max > budget.route_hits || report.route_holds ||
                                !report.route_failure.empty() || !report.doubtful_rooms.empty();
        // Out goes an orb that hit the tank that came short; the guards stay.
        const std::vector<int>& hit = !report.doubtful_rooms.empty() ? report.doubtful_rooms
                                      : route_over
                                          ? report.route_hit_rooms
                                          : report.stages[static_cast<std::size_t>(stage - 1)].explorer_hit_rooms;
        std::vector<int> candidates;
        for (int room : hit)
            if (!guarded.count(room) && !layout.drawn_by_hand(room)) candidates.push_back(room);
        if (candidates.empty()) refuse("the orbs break the strength budget: " + budget_faults(report, budget).front());
        clear_orb(level.room(candidates[static_cast<std::size_t>(rng.below(static_cast<int>(candidates.size())))]));
    }
    // The orbs grow from stage to stage: a stage that opens rooms gets as many
    // new orbs at least as the stage before it that opened any, where the
    // budget allows one more.
    std::set<int> tried;
    for (;;) {
        const OrbReport report = measure_orbs(level, route);
        const int short_stage = stage_short_of_orbs(report);
        if (!short_stage) return;
        // Off the route first; where a stage opens only corridors beside it, on
        // the route, as long as the route's tank neither meets the orb nor stops
        // at a wall it brushed (the budget's checks).
        std::vector<int> candidates;
        for (bool route_too : {false, true}) {
            for (int room = 1; room <= room_count; ++room)
                if (report.opened_at[static_cast<std::size_t>(room)] == short_stage && !layout.drawn_by_hand(room) &&
                    layout.degree(room) >= 2 && on_route.count(room) == static_cast<std::size_t>(route_too) &&
                    !tried.count(room) &&
                    std::count(level.room(room).cells.begin(), level.room(room).cells.end(),
                               static_cast<std::int16_t>(cell::orb_start)) == 0)
                    candidates.push_back(room);
            if (!candidates.empty()) break;
        }
        if (candidates.empty()) {
            // No room of the short stage takes one more: a stage before it with
            // more new orbs gives one up instead, the latest first (guards stay).
            const int short_of = report.stages[static_cast<std::size_t>(short_stage - 1)].orbs_new;
            bool given_up = false;
            for (int stage = short_stage - 1; stage >= 1 && !given_up; --stage) {
                if (report.stages[static_cast<std::size_t>(stage - 1)].orbs_new <= short_of) continue;
                for (int room = 1; room <= room_count && !given_up; ++room) {
                    if (report.opened_at[static_cast<std::size_t>(room)] != stage || guarded.count(room) ||
                        layout.drawn_by_hand(room) ||
                        std::count(level.room(room).cells.begin(), level.room(room).cells.end(),
                                   static_cast<std::int16_t>(cell::orb_start)) == 0)
                        continue;
                    const RoomGrid kept = level.room(room);
                    clear_orb(level.room(room));
                    given_up = budget_faults(measure_orbs(level, route), budget).empty();
                    if (!given_up) level.room(room) = kept;
                }
            }
            if (!given_up) return;
            continue;
        }
        const int room = candidates[static_cast<std::size_t>(rng.below(static_cast<int>(candidates.size())))];
        tried.insert(room);
        RoomGrid before = level.room(room);
        if (!place_orb(level.room(room), rng) && !carve_orb_chamber(layout, level, room, rng)) continue;
        if (budget_faults(measure_orbs(level, route), budget).empty()) continue;
        // Over the budget: room for it is made where later stages have more new
        // orbs than this one is to have, by taking one or two of those out.
        const int wanted = report.stages[static_cast<std::size_t>(short_stage - 1)].orbs_new + 1;
        std::vector<int> new_orbs(report.stages.size() + 1);
        for (std::size_t s = 0; s < report.stages.size(); ++s) new_orbs[s + 1] = report.stages[s].orbs_new;
        const Level kept = level;
        bool made_room = false;
        for (int taken = 0; taken < 3 && !made_room; ++taken) {
            // Out goes an orb that hit the explorer that came short.
            const OrbReport now = measure_orbs(level, route);
            const StageFigures* short_explorer = nullptr;
            for (const StageFigures& stage : now.stages)
                if (!short_explorer && hits_in_hand(stage.explorer_strength) < budget.hits_in_hand)
                    short_explorer = &stage;
            if (!short_explorer) break;
            int out = 0;
            for (int other : short_explorer->explorer_hit_rooms) {
                const int stage = report.opened_at[static_cast<std::size_t>(other)];
                if (!out && stage > short_stage && !guarded.count(other) && other != room &&
                    new_orbs[static_cast<std::size_t>(stage)] > wanted && !layout.drawn_by_hand(other))
                    out = other;
            }
            if (!out) break;
            clear_orb(level.room(out));
            --new_orbs[static_cast<std::size_t>(report.opened_at[static_cast<std::size_t>(out)])];
            made_room = budget_faults(measure_orbs(level, route), budget).empty();
        }
        if (!made_room) {
            level = kept;
            level.room(room) = before;
        }
    }
}

// A key or exit room drawn by hand that differs from another key or exit
// room, drawn in this plan or standing in another episode, in fewer inner
// cells than key_rooms_differ_by.
void refuse_key_rooms_alike(const EpisodePlan& plan, const std::vector<Level>& others) {
    auto check = [](int room, const RoomGrid& grid, const RoomGrid& other, const std::string& other_name) {
        const int differing = inner_floor_difference(grid, other);
        if (differing < key_rooms_differ_by)
            refuse("room " + std::to_string(room) + " holds a key or the exit in nearly the shape of " + other_name +
                   ": " + std::to_string(differing) + " inner cells differ, not " +
                   std::to_string(key_rooms_differ_by));
    };
    for (auto hand = plan.hand_made.begin(); hand != plan.hand_made.end(); ++hand) {
        if (!holds_key_or_exit(hand->grid)) continue;
        for (auto other = plan.hand_made.begin(); other != hand; ++other)
            if (holds_key_or_exit(other->grid))
                check(hand->room, hand->grid, other->grid, "room " + std::to_string(other->room));
        for (const Level& episode : others)
            for (int room = 1; room <= room_count; ++room)
                if (holds_key_or_exit(episode.room(room)))
                    check(hand->room, hand->grid, episode.room(room),
                          "room " + std::to_string(room) + " of another episode");
    }
}

}  // namespace

LaidOutEpisode lay_out_episode(const EpisodePlan& plan, const std::vector<Level>& others) {
    Rng rng{plan.seed};
    Layout layout(plan, others);
    for (const HandMadeRoom& hand : plan.hand_made)
        if (layout.repeats(Level{}, hand.room, hand.grid))
            refuse("room " + std::to_string(hand.room) + " has the walls of a room of another episode");
    refuse_key_rooms_alike(plan, others);
    take_hand_made_openings(layout);
    link_regions(layout, rng);
    link_between_regions(layout, rng);
    Level level = carve_rooms(layout, rng);
    widen_openings(layout, level, rng);

    Route route = solve(level);
    if (!route.found) throw LayoutRefused("no way to the exit", annotated_text(layout, level));
    draw_landmarks(layout, level);
    route = solve(level);
    if (!route.found) throw LayoutRefused("no way to the exit past the landmarks", annotated_text(layout, level));
    RouteFloor floor;
    for (const Level& other : others) {
        const Route before = solve(other);
        floor.cells = std::max(floor.cells, before.cells);
        floor.legs = std::max(floor.legs, before.legs.size());
    }
    route = cross_rooms(layout, level, route, rng, floor, plan.crossing_tries);
    place_orbs(layout, level, route, rng);
    const std::vector<int> landmarks = landmark_rooms(plan);
    const std::size_t crossed = rooms_crossed_through_middle(route, landmarks).size();
    if (crossed < landmarks_to_cross(landmarks))
        throw LayoutRefused("the route crosses " + std::to_string(crossed) + " landmarks through their middle",
                            annotated_text(layout, level));
    std::set<int> on_route{start_room};
    for (const Leg& leg : route.legs) on_route.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    int dead_ends = 0;
    for (int room = 1; room <= room_count; ++room) dead_ends += layout.degree(room) == 1;
    const RoomSizes sizes = room_sizes(level);
    std::ostringstream summary;
    summary << route.legs.size() << " legs, " << route.cells << " cells, " << on_route.size() << " rooms on the route; "
            << sizes.open << " open rooms, " << sizes.tight << " tight rooms, " << dead_ends << " dead ends";
    return {level, annotated_text(layout, level), route, summary.str()};
}

}  // namespace krz::content
