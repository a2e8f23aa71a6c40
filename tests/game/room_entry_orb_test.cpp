// SPDX-License-Identifier: GPL-3.0-or-later
// The live orb belongs to its room: after the tank leaves a room whose orb is
// roaming, the room it enters has no orb of its own and none follows.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

struct EntryCase {
    const char* name;
    CellCode next_room_cell;  // in room 54
    int orb_pixels;           // on the whole screen after five ticks there, all within
                              // 20 pixels of room 54's start cell if it has one
};

class RoomEntryOrbTest : public ::testing::TestWithParam<EntryCase> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

TEST_P(RoomEntryOrbTest, OnlyTheEnteredRoomsOwnOrbIsThere) {
    // Room 55's orb roams for a tick; the tank, at the west limit, crosses into room 54.
    write_saved_game(1, {.tank_y = 215, .tank_x = 26});
    write_game_room(1, 55, {{7, 8, 10}});
    write_game_room(1, 54, {GetParam().next_room_cell});
    const std::string script = resume_game() + key_line("left") + wait_ticks(1) + wait_polls(1) + key_line("space") +
                               wait_polls(1) + key_line("space") + wait_ticks(5);
    const HeadlessRun run = run_game(1, script);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, 0, 0, 639, 479, fixture::orb_colour), GetParam().orb_pixels);
    const int x = cell_x(GetParam().next_room_cell.column), y = cell_y(GetParam().next_room_cell.row);
    EXPECT_EQ(count_colour(run.screen, x - 20, y - 20, x + 60, y + 60, fixture::orb_colour), GetParam().orb_pixels);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomEntryOrbTest,
                         ::testing::Values(EntryCase{"no_orb", {1, 1, 1}, 0},
                                           EntryCase{"its_own_orb", {3, 6, 10}, 41 * 41}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
