// SPDX-License-Identifier: GPL-3.0-or-later
// The tank's wall test on a game driven directly: a single lit pixel on any
// of the eight points of the ring around the moved tank undoes the step; a
// pixel beside the ring, however close, does not.

#include <gtest/gtest.h>

#include <string>

#include "game/tank.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

struct RingPoint {
    const char* name;
    int dx, dy;  // from the moved tank's top-left corner
    bool undoes;
};

class WallRingTest : public ::testing::TestWithParam<RingPoint> {
protected:
    ScratchDir scratch;
};

TEST_P(WallRingTest, OnePixelOnTheRingUndoesTheStep) {
    write_game_pictures(1);
    write_game_room(1, 55, {{9, 12, 1}});
    DirectGame direct("key space\nwait 1000\n");
    game::Game& game = *direct.game;
    constexpr int x = 200, y = 200;
    fill_box(game.screen, at(x - 10, y - 10), at(x + 60, y + 60), 0);
    set_pixel(game.screen, at(x + GetParam().dx, y + GetParam().dy), 7);
    game.previous_tank_x = x - 4;
    game.previous_tank_y = y;
    game.tank_x = x;
    game.tank_y = y;
    game::wall_test(game);
    EXPECT_EQ(game.tank_x, GetParam().undoes ? x - 4 : x);
    EXPECT_EQ(game.tank_y, y);
}

INSTANTIATE_TEST_SUITE_P(
    Points, WallRingTest,
    ::testing::Values(RingPoint{"top_left", -1, -1, true}, RingPoint{"left_middle", -1, 20, true},
                      RingPoint{"bottom_left", -1, 41, true}, RingPoint{"top_middle", 20, -1, true},
                      RingPoint{"bottom_middle", 20, 41, true}, RingPoint{"top_right", 41, -1, true},
                      RingPoint{"right_middle", 41, 20, true}, RingPoint{"bottom_right", 41, 41, true},
                      RingPoint{"inside_the_corner", 40, 40, false}, RingPoint{"on_the_left_edge", 0, 20, false},
                      RingPoint{"beside_the_left_middle", -1, 21, false},
                      RingPoint{"beyond_the_corner", 42, 42, false}, RingPoint{"below_the_middle", 20, 42, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
