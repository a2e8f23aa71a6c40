// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <array>

#include "editor/menu.h"
#include "episode/catalogue.h"

namespace krz::test {

namespace {

// The cell code that shows the picture; 0 when no cell does.
int cell_of(Picture picture) {
    // Codes start at 1, which leaves 0 free to mean none.
    for (int code = 1; code <= cell::highest; ++code) {
        if (cell_picture(code) == picture) return code;
    }
    return 0;
}

void write_picture(const std::string& file, FixturePicture picture) {
    write_block_file(file, picture.width, picture.height, picture.colour, 0);
}

}  // namespace

// Code 1 gives 31 x 49 in colour 1 and code 16 gives 46 x 34, again in colour 1. The colours run
// through 1..15 and never reach 0, the black background; where one repeats, the size still tells
// the codes apart.
FixturePicture cell_fixture(int code) { return {30 + code, 50 - code, 1 + (code - 1) % 15}; }

void write_editor_pictures(int episode) {
    // The loop takes the enumerators as consecutive from 0, with title2 as the last.
    for (std::size_t i = 0; i <= static_cast<std::size_t>(Picture::title2); ++i) {
        const auto picture = static_cast<Picture>(i);
        const std::string file = picture_file_name(picture, episode);
        if (picture == Picture::title1 || picture == Picture::title2) {
            write_picture(file, title_fixture);
        } else if (const int code = cell_of(picture)) {
            // A code of 0 counts as false here, so pictures without a cell fall through to the
            // branches below.
            write_picture(file, cell_fixture(code));
        } else if (picture == Picture::border01) {
            write_picture(file, border_fixture);
        } else {
            write_picture(file, {8, 8, 7});
        }
    }
}

std::string start_editor(int episode) { return "type " + std::to_string(episode) + "\nkey enter\nwait 150\n"; }

std::string menu_choice(std::string_view choice) { return "type " + std::string(choice) + "\nkey enter\nwait 150\n"; }

std::string open_room_editor(int episode) { return start_editor(episode) + menu_choice("E"); }

std::string keys(std::string_view names) {
    // Leading blanks go, because arrows_between starts its list with one. For empty or blank text
    // the search gives npos, and the minimum cuts that down to the length.
    names.remove_prefix(std::min(names.find_first_not_of(' '), names.size()));
    return "key " + std::string(names) + "\nwait 50\n";
}

std::string typed(std::string_view text) { return "type " + std::string(text) + "\nwait 50\n"; }

HeadlessRun run_editor_script(std::string_view script) { return run_headless(editor::run_editor, script); }

std::string full_row(const Screen& screen, int row) {
    return padded(text_row(screen, row), static_cast<std::size_t>(screen.mode->columns));
}

bool screen_shows(const Screen& screen, std::string_view text) {
    // Rows count from 1 and are searched one at a time, so text broken across two rows is not
    // found.
    for (int row = 1; row <= screen.mode->rows; ++row) {
        if (full_row(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

RoomGrid filled_room(std::int16_t code) {
    RoomGrid grid;
    grid.cells.fill(code);
    return grid;
}

std::string arrows_between(int from_row, int from_column, int to_row, int to_column) {
    std::string names;
    // At most one vertical and one horizontal loop runs. From (1, 1) to (3, 2) the result is "
    // down down right"; equal places give an empty string.
    for (int r = from_row; r < to_row; ++r) names += " down";
    for (int r = from_row; r > to_row; --r) names += " up";
    for (int c = from_column; c < to_column; ++c) names += " right";
    for (int c = from_column; c > to_column; --c) names += " left";
    return names;
}

bool cell_shows_code(const Screen& screen, int row, int column, int code) {
    const int x = cell_x(column), y = cell_y(row);
    const int inside = count_colour(screen, x + 1, y + 1, x + cell_size - 1, y + cell_size - 1, 0);
    const int all = (cell_size - 1) * (cell_size - 1);
    if (code < 1 || code > cell::highest) return inside == all;
    const FixturePicture picture = cell_fixture(code);
    // The inside starts one pixel into the cell, so the picture loses its first row and column
    // too: code 1 leaves 30 x 48 = 1440 pixels.
    const int painted = (picture.width - 1) * (picture.height - 1);
    // The block must be solid and everything around it black. The second count also catches stray
    // pixels of another colour outside the block.
    return count_colour(screen, x + 1, y + 1, x + picture.width - 1, y + picture.height - 1, picture.colour) ==
               painted &&
           inside == all - painted;
}

}  // namespace krz::test
