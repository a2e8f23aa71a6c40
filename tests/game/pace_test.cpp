// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of play: a fixed tick period, doubled by the slow setting in rooms
// without a live orb. The headless clock counts 0.01 s a poll and the tick
// period of every paced tick.

#include <gtest/gtest.h>

#include "game/play_loop.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

struct PaceCase {
    const char* name;
    bool orb;
    int speed;
    double ticks_of_time;  // tick periods per tick
};

class PaceTest : public ::testing::TestWithParam<PaceCase> {
protected:
    ScratchDir scratch;
};

TEST_P(PaceTest, TickPeriod) {
    write_game_pictures(1);
    if (GetParam().orb) write_game_room(1, 55, {{7, 6, 10}});
    DirectGame direct("key space\nwait 1000\n");
    game::Game& game = *direct.game;
    game.speed = GetParam().speed;
    game.command_key = " ";  // the tank stands, the orb (if any) roams
    const double start = direct.driver.clock_seconds();
    for (int tick = 0; tick < 10; ++tick) ASSERT_EQ(game::play_tick(game), game::TickEnd::next_tick);
    ASSERT_EQ(game.orb_y != 0, GetParam().orb);
    const double polls = 20 * HeadlessDriver::poll_step;
    EXPECT_NEAR(direct.driver.clock_seconds() - start,
                polls + 10 * GetParam().ticks_of_time * game::tick_period_seconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Settings, PaceTest,
                         ::testing::Values(PaceCase{"normal", false, 1, 1.0}, PaceCase{"slow_no_orb", false, 2, 2.0},
                                           PaceCase{"slow_with_orb", true, 2, 1.0},
                                           PaceCase{"normal_with_orb", true, 1, 1.0}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
