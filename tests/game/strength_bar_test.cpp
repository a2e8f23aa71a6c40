// SPDX-License-Identifier: GPL-3.0-or-later
// The strength display at the end of a tick, on a game driven directly: the
// bar's length, height and colour, and the lose signal, at the values where
// they change.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/strength.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

struct BarCase {
    const char* name;
    int strength;
    int colour;  // 10 light green, 12 light red
    bool lost;
};

class StrengthBarTest : public ::testing::TestWithParam<BarCase> {
protected:
    ScratchDir scratch;
};

TEST_P(StrengthBarTest, DrawnFrom286AndSevenRowsHigh) {
    const BarCase& c = GetParam();
    write_game_pictures(1);
    DirectGame direct("key space\nwait 1000\n");
    game::Game& game = *direct.game;
    fill_box(game.screen, at(200, 460), at(500, 479), 0);
    game.strength = c.strength;
    game.room_signal = game::RoomSignal::none;
    game::show_strength(game);

    const int left = std::min(286, 286 + c.strength);
    const int right = std::max(286, 286 + c.strength);
    EXPECT_EQ(count_colour(game.screen, left, 467, right, 473, c.colour), (right - left + 1) * 7);
    EXPECT_EQ(count_colour(game.screen, 200, 460, 500, 479, 0), 301 * 20 - (right - left + 1) * 7)
        << "nothing beside, above or below the bar";
    EXPECT_EQ(game.room_signal, c.lost ? game::RoomSignal::strength_exhausted : game::RoomSignal::none);
}

INSTANTIATE_TEST_SUITE_P(Values, StrengthBarTest,
                         ::testing::Values(BarCase{"new_game", 123, 10, false}, BarCase{"green_at_31", 31, 10, false},
                                           BarCase{"red_at_30", 30, 12, false}, BarCase{"last_point", 1, 12, false},
                                           BarCase{"none_left", 0, 12, true}, BarCase{"below_zero", -7, 12, true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
