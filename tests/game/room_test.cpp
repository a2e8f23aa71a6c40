// SPDX-License-Identifier: GPL-3.0-or-later
// A room drawn from the level file: every cell that is floor by now (an
// empty cell, a carried key, an open door, the start cell of a destroyed
// orb) is blanked as floor, one pixel past the cell on every side, so the
// last column of the wall on its left and the last row of the wall above it
// are gone, as beside any floor cell. A pixel left standing there would stop
// the tank's ring in what looks like open floor.

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

// The cell under test, with a wall on its left and one above it.
constexpr int row = 7;
constexpr int column = 8;

struct FloorCase {
    const char* name;
    int code;
    std::array<int, 4> keys;
    std::vector<int> destroyed_rooms;
};

class FloorCellTest : public ::testing::TestWithParam<FloorCase> {
protected:
    ScratchDir scratch;
    void SetUp() override {
        write_game_pictures(1);
        write_game_room(1, 55, {{row, column, GetParam().code}, {row, column - 1, 1}, {row - 1, column, 1}});
        // In row 1, so that a drive up leaves the room and a drive down comes back.
        write_saved_game(1, {.tank_y = 27, .keys = GetParam().keys, .destroyed_rooms = GetParam().destroyed_rooms});
    }

    static void expect_blanked_as_floor(const Screen& screen) {
        const int x = cell_x(column);
        const int y = cell_y(row);
        EXPECT_EQ(count_colour(screen, x - 1, y, x - 1, y + cell_size - 1, fixture::wall_colour), 0)
            << "the left wall's last column";
        EXPECT_EQ(count_colour(screen, x, y - 1, x + cell_size - 1, y - 1, fixture::wall_colour), 0)
            << "the upper wall's last row";
        EXPECT_EQ(count_colour(screen, x - 1, y - 1, x + cell_size, y + cell_size, 0), (cell_size + 2) * (cell_size + 2))
            << "the cell and its ring";
        // Its last row goes to the floor below it.
        EXPECT_EQ(count_colour(screen, x - cell_size, y, x - 2, y + cell_size - 2, fixture::wall_colour),
                  (cell_size - 1) * (cell_size - 1))
            << "the rest of the left wall";
    }
};

TEST_P(FloorCellTest, IsBlankedAsFloorWhenResumed) {
    const HeadlessRun run = run_game(1, resume_game());
    ASSERT_EQ(run.status, exit_script_ended);
    expect_blanked_as_floor(run.screen);
}

TEST_P(FloorCellTest, IsBlankedAsFloorWhenTheRoomIsEnteredAgain) {
    // Up into room 45 and back down into 55, which is read and drawn again.
    const std::string reenter = resume_game() + key_line("up") + wait_ticks(4) + wait_polls(1) + key_line("space") +
                                wait_polls(1) + key_line("down") + wait_ticks(1) + wait_polls(1) +
                                key_line("space") + wait_polls(1);
    const HeadlessRun run = run_game(1, reenter);
    ASSERT_EQ(run.status, exit_script_ended);
    expect_blanked_as_floor(run.screen);
    run_game(1, reenter + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1).front(), "55") << "the tank is back in room 55";
}

// Key code 7 and door code 2 are the first pair; an orb starts on code 10.
INSTANTIATE_TEST_SUITE_P(Cells, FloorCellTest,
                         ::testing::Values(FloorCase{"floor", 0, {1, 1, 1, 1}, {}},
                                           FloorCase{"carried_key", 7, {2, 1, 1, 1}, {}},
                                           FloorCase{"open_door", 2, {3, 1, 1, 1}, {}},
                                           FloorCase{"destroyed_orbs_start", 10, {1, 1, 1, 1}, {55}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace krz::test
