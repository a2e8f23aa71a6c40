// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of an episode as a unit: a plan that cannot be won is refused
// with the layout kept for a look, no room may repeat the walls of a room of
// another episode, and the rooms on the route are changed to be crossed.

#include "content/tools/maze_layout.h"

#include <gtest/gtest.h>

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
