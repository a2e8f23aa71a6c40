// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor's scenarios start from: small pictures whose size and
// colour tell which cell code they stand for, scripts that reach the
// editor's screens, and readers of the final screen.

#include <string>
#include <string_view>

#include "episode/level_file.h"
#include "machine/screen.h"
#include "tests/support/headless.h"

namespace krz::test {

// The fixture picture of cell code 1..18: a block of one colour whose size
// differs for every code.
struct FixturePicture {
    int width;
    int height;
    int colour;
};
FixturePicture cell_fixture(int code);

// The border tile: 20 x 15 in dark grey.
inline constexpr FixturePicture border_fixture{20, 15, 8};
// Both title pictures: 16 x 16 in cyan.
inline constexpr FixturePicture title_fixture{16, 16, 3};

// All 27 pictures of the editor for the episode, in the current directory.
void write_editor_pictures(int episode);

// Script lines: the episode answered, the menu's pause passed.
std::string start_editor(int episode = 1);
// Then a menu choice typed and entered.
std::string menu_choice(std::string_view choice);
// "E": the room editor on room 55.
std::string open_room_editor(int episode = 1);
// Named keys pressed in order (a `key` line), then a wait that lets the
// editor take them.
std::string keys(std::string_view names);
// Text typed (a `type` line), then the same wait.
std::string typed(std::string_view text);

// Runs krzedit in this process.
HeadlessRun run_editor_script(std::string_view script);

// A text row of the screen with its trailing blanks, all its columns long.
std::string full_row(const Screen& screen, int row);
// True when the text appears anywhere in the text grid.
bool screen_shows(const Screen& screen, std::string_view text);

// The text with blanks after it up to the width.
std::string padded(std::string_view text, std::size_t width);

// A room whose every cell holds the code.
RoomGrid filled_room(std::int16_t code);

// Arrow key names that move a cursor on a grid from one place to another.
std::string arrows_between(int from_row, int from_column, int to_row, int to_column);

// True when the cell of the room editor's screen shows exactly the fixture
// picture of the code in its inside (the cell without its top row and left
// column, where a cursor outline may have been erased); for a code without
// a picture, when the inside is black.
bool cell_shows_code(const Screen& screen, int row, int column, int code);

}  // namespace krz::test
