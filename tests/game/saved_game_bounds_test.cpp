// SPDX-License-Identifier: GPL-3.0-or-later
// The saved numbers a resumed game accepts, at both ends of each range: the
// last value accepted and the first refused with "Bad file mode".

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

struct Bound {
    const char* name;
    SavedGame saved;
    bool accepted;
};

class SavedGameBoundsTest : public ::testing::TestWithParam<Bound> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

TEST_P(SavedGameBoundsTest, AcceptedUpToTheEndOfItsRange) {
    write_saved_game(1, GetParam().saved);
    const HeadlessRun run = run_game(1, resume_game() + key_line("space") + wait_ticks(2));
    if (GetParam().accepted) {
        // Played on (a strength below 1 to the lost screen, which waits for a key).
        EXPECT_EQ(run.status, exit_script_ended);
    } else {
        EXPECT_EQ(run.status, exit_failed);
        bool told = false;
        for (int row = 1; row <= run.screen.mode->rows; ++row) {
            told = told || text_row(run.screen, row).find("Bad file mode") != std::string::npos;
        }
        EXPECT_TRUE(told);
    }
}

// Strengths far below 1 cannot be played but are stored as 16-bit values.
INSTANTIATE_TEST_SUITE_P(
    Ends, SavedGameBoundsTest,
    ::testing::Values(Bound{"room_1", {.room = 1}, true}, Bound{"room_100", {.room = 100}, true},
                      Bound{"keys_all_opened", {.keys = {3, 3, 3, 3}}, true},
                      Bound{"key_state_4_first", {.keys = {4, 1, 1, 1}}, false},
                      Bound{"strength_lowest", {.strength = -32768}, true},
                      Bound{"strength_below_lowest", {.strength = -32769}, false},
                      Bound{"strength_highest", {.strength = 32767}, true},
                      Bound{"strength_above_highest", {.strength = 32768}, false},
                      Bound{"tank_lowest_on_screen", {.tank_y = 439}, true},
                      Bound{"tank_rightmost_on_screen", {.tank_x = 599}, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
