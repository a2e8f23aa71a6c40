// SPDX-License-Identifier: GPL-3.0-or-later
// A room built in the editor and saved is drawn by the game exactly as the
// editor showed it.

#include <gtest/gtest.h>

#include <string>

#include "game/play_episode.h"
#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

void play_episode_1(Machine& machine) { game::play_episode(machine, 1); }

// Every cell code but the orb's, which moves, over the room with empty cells
// between them.
std::string build_room_script() {
    const char* cell_keys = "123456789BCJEFHIK";
    std::string script = open_room_editor();
    int row = 1, column = 1, placed = 0;
    for (int cell = 0; cell < records_per_room && cell_keys[placed] != '\0'; cell += 3) {
        const int to_row = 1 + cell / room_columns, to_column = 1 + cell % room_columns;
        const std::string path = arrows_between(row, column, to_row, to_column);
        if (!path.empty()) script += keys(path);
        script += typed(std::string(1, cell_keys[placed++]));
        row = to_row;
        column = to_column;
    }
    return script + typed("S");
}

TEST(RoundTrip, TheGameDrawsTheRoomAsTheEditorShowedIt) {
    ScratchDir dir;
    write_editor_pictures(1);
    write_block_file("menu01.123", 16, 16, 5, 0);
    const HeadlessRun editor = run_editor_script(build_room_script());
    ASSERT_EQ(editor.status, exit_script_ended);
    ASSERT_EQ(read_room("levels.001", 55).at(1, 1), 1) << "the room was saved";

    const HeadlessRun game = run_headless(play_episode_1, "wait 5\nkey 1\nwait 20\n");
    ASSERT_EQ(game.status, exit_script_ended);
    ASSERT_EQ(game.screen.mode->number, 12);

    // The play area, less its first pixel row and column (which the frame's
    // tiles and the editor's status line share), its last two rows (under
    // the game's energy gauge), the editor's cursor outline around cell
    // (1, 1), the tank (8 x 8 at its start, 75, 70) and the key help picture
    // krzkeys1 (8 x 8) that the game puts over its start room at (250, 180).
    const auto compared = [](int x, int y) {
        const bool cursor = (x == 20 || x == 70 || y == 65) && x <= 70 && y <= 65;
        const bool tank = x >= 75 && x <= 82 && y >= 70 && y <= 77;
        const bool key_help = x >= 250 && x <= 257 && y >= 180 && y <= 187;
        return !cursor && !tank && !key_help;
    };
    int different = 0, lit = 0;
    for (int y = 16; y <= 462; ++y) {
        for (int x = 21; x <= 619; ++x) {
            if (!compared(x, y)) continue;
            if (editor.screen.pixel(x, y) != 0) ++lit;
            if (editor.screen.pixel(x, y) != game.screen.pixel(x, y)) {
                if (different++ < 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): the editor shows "
                                  << int{editor.screen.pixel(x, y)} << ", the game " << int{game.screen.pixel(x, y)};
                }
            }
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_GT(lit, 17 * 900) << "the room's pictures are on the screen";
}

}  // namespace
}  // namespace krz::test
