// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of an episode as a unit: a plan that cannot be won is refused
// with the layout kept for a look, no room may repeat the walls of a room of
// another episode, no key or exit room may nearly repeat another, and the
// rooms on the route are changed to be crossed.

#include "content/tools/maze_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/tools/episode_plan.h"
#include "content/tools/route_figures.h"

namespace {

using namespace krz;
using namespace krz::content;

std::string fixture(const std::string& name) { return std::string(KRZ_CONTENT_TEST_DIR) + "/fixtures/" + name; }

TEST(MazeLayout, APlanWithoutAWayToTheExitIsRefusedWithItsLayout) {
    const EpisodePlan plan = read_episode_plan(fixture("sealed_exit.plan"));
    try {
        lay_out_episode(plan);
        FAIL() << "laid out";
    } catch (const LayoutRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("no way to the exit"), std::string::npos) << refused.what();
        EXPECT_NE(refused.source.find("map row 10"), std::string::npos) << "the whole level, for a look";
    }
}

TEST(MazeLayout, ARoomDrawnByHandMayNotRepeatARoomOfAnotherEpisode) {
    const EpisodePlan plan = read_episode_plan(fixture("sealed_exit.plan"));
    Level other;
    other.room(7) = plan.hand_made.front().grid;
    EXPECT_THROW(
        {
            try {
                lay_out_episode(plan, {other});
            } catch (const LayoutRefused&) {
                FAIL() << "refused for its route, not for the repeated room";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("has the walls of a room of another episode"), std::string::npos)
                    << e.what();
                throw;
            }
        },
        std::runtime_error);
}

// The plan's exit room with `changed` inner cells of its west column walled,
// and with its exit or without.
RoomGrid exit_room_changed(const EpisodePlan& plan, int changed, bool keeps_exit) {
    RoomGrid grid = plan.hand_made.front().grid;
    for (int row = 2; row < 2 + changed; ++row) grid.at(row, 2) = cell::wall_block_1;
    if (!keeps_exit)
        std::replace(grid.cells.begin(), grid.cells.end(), std::int16_t{cell::exit_cell}, std::int16_t{cell::empty});
    return grid;
}

struct LikenessCase {
    const char* name;
    int changed;            // inner cells that differ from the plan's exit room
    bool keeps_exit;        // the look-alike holds the exit (or a key) too
    bool in_the_same_plan;  // drawn by hand in the plan, or standing in another episode
    bool refused;           // for its likeness, before any layout
};

class KeyRoomLikeness : public testing::TestWithParam<LikenessCase> {};

// A key or exit room drawn by hand is refused where it nearly repeats another
// key or exit room, of the plan or of another episode; any other room may
// come close to it.
TEST_P(KeyRoomLikeness, ANearRepeatOfAnotherKeyOrExitRoomIsRefused) {
    const LikenessCase& c = GetParam();
    EpisodePlan plan = read_episode_plan(fixture("sealed_exit.plan"));
    const RoomGrid look_alike = exit_room_changed(plan, c.changed, c.keeps_exit);
    Level other;
    if (c.in_the_same_plan)
        plan.hand_made.push_back({50, "the look-alike", look_alike});
    else
        other.room(7) = look_alike;
    // The fixture's exit is walled in: a plan that passes this check is refused later, for its route.
    try {
        lay_out_episode(plan, {other});
        FAIL() << "laid out";
    } catch (const std::runtime_error& e) {
        const std::string why = c.in_the_same_plan ? "room 50 holds a key or the exit in nearly the shape of room 100: "
                                                   : "room 100 holds a key or the exit in nearly the shape of room 7 "
                                                     "of another episode: ";
        const bool refused_for_likeness = std::string(e.what()).find("nearly the shape of") != std::string::npos;
        EXPECT_EQ(refused_for_likeness, c.refused) << e.what();
        if (c.refused) {
            EXPECT_NE(std::string(e.what()).find(why + std::to_string(c.changed) + " inner cells differ, not 6"),
                      std::string::npos)
                << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRoomLikeness,
    testing::Values(LikenessCase{"one_cell_apart_in_another_episode", 1, true, false, true},
                    LikenessCase{"five_cells_apart_in_another_episode", 5, true, false, true},
                    LikenessCase{"six_cells_apart_in_another_episode", 6, true, false, false},
                    LikenessCase{"five_cells_apart_in_the_same_plan", 5, true, true, true},
                    LikenessCase{"six_cells_apart_in_the_same_plan", 6, true, true, false},
                    LikenessCase{"a_room_without_key_or_exit_one_cell_apart", 1, false, false, false}),
    [](const testing::TestParamInfo<LikenessCase>& test_case) { return std::string(test_case.param.name); });

// The changes to the rooms on the route are kept only where the route then
// drives less ground it has seen: turns inside rooms, ways back.
TEST(MazeLayout, CrossingChangesLeadTheRouteOverLessGroundItHasSeen) {
    EpisodePlan plan = read_episode_plan(std::string(KRZ_CONTENT_DIR) + "/plans/episode1.plan");
    plan.crossing_tries = 0;
    const LaidOutEpisode as_carved = lay_out_episode(plan);
    plan.crossing_tries = 300;
    const LaidOutEpisode crossed = lay_out_episode(plan);
    EXPECT_LT(known_ground_share(crossed.route), known_ground_share(as_carved.route));
    EXPECT_LE(crossed.route.cells, as_carved.route.cells + as_carved.route.cells / 10) << "at most a tenth longer";
}

}  // namespace
