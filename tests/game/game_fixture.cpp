// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "episode/picture.h"
#include "game/play_episode.h"
#include "game/play_loop.h"
#include "machine/files.h"
#include "machine/font.h"

namespace krz::test {

namespace {

// Builds the files a game run needs, drives runs of it, and reads back what it saved. Pictures,
// rooms and saved games are written under the names the episode's suffix gives, so they must be in
// place before run_game or DirectGame starts. The script helpers return text to be joined in
// order, and their waits are counted in polls so that the next line lands on the first read of a
// tick. saved_lines and saved_orb_table then turn the slot's two files back into values a test can
// compare.
struct FixturePicture {
    int width;
    int height;
    int colour;
};

// Sizes and colours by picture, in loading order.
FixturePicture fixture_picture(Picture picture) {
    // The tank pictures differ only in colour, so a test can tell the tank's heading from the
    // screen. A picture without a case of its own falls to the default and looks like a wall.
    switch (picture) {
    case Picture::key01:
    case Picture::key02:
    case Picture::key03:
    case Picture::key04: return {50, 50, fixture::key_colour};
    case Picture::door_y:
    case Picture::door_m:
    case Picture::door_g:
    case Picture::door_p: return {50, 50, fixture::door_colour};
    case Picture::tankn: return {fixture::tank_size, fixture::tank_size, fixture::tank_north_colour};
    case Picture::tanke: return {fixture::tank_size, fixture::tank_size, fixture::tank_east_colour};
    case Picture::tanks: return {fixture::tank_size, fixture::tank_size, fixture::tank_south_colour};
    case Picture::tankw: return {fixture::tank_size, fixture::tank_size, fixture::tank_west_colour};
    case Picture::tbot02: return {41, 41, fixture::orb_colour};
    case Picture::border01: return {20, 15, fixture::border_colour};
    case Picture::krzkeys1: return {40, 20, fixture::overlay_colour};
    case Picture::energy01: return {200, 16, fixture::gauge_colour};
    case Picture::exit01: return {50, 50, fixture::exit_colour};
    case Picture::title1: return {100, 50, fixture::title1_colour};
    case Picture::title2: return {100, 50, fixture::title2_colour};
    case Picture::menu01: return {200, 100, fixture::menu_colour};
    default: return {50, 50, fixture::wall_colour};
    }
}

// Reports a bad script as a non-fatal failure and carries on with no lines, because this runs in
// DirectGame's initialiser list, where a value must be returned.
std::vector<ScriptLine> parsed(std::string_view script) {
    std::string error;
    auto lines = parse_script(script, error);
    if (!lines) ADD_FAILURE() << "bad script: " << error;
    return lines ? std::move(*lines) : std::vector<ScriptLine>{};
}

// Fixes the episode at compile time, leaving a function that takes only the machine, which is the
// form game_program hands out.
template <int Episode>
void play(Machine& machine) {
    game::play_episode(machine, Episode);
}

}  // namespace

void write_game_pictures(int episode) {
    for (std::size_t i = 0; i < picture_count; ++i) {
        // The cast relies on the Picture values running from 0 without gaps up to picture_count -
        // 1.
        const auto picture = static_cast<Picture>(i);
        const FixturePicture shape = fixture_picture(picture);
        write_block_file(picture_file_name(picture, episode), shape.width, shape.height, shape.colour,
                         catalogue_entry(picture).capacity);
    }
}

// Writes just the one file, so the other pictures must come from write_game_pictures, called first
// or it would overwrite this one. The name is the catalogue's, without the episode suffix; an
// unknown name fails the test and writes nothing.
void write_game_picture(int episode, std::string_view base_name, int width, int height, int colour) {
    for (std::size_t i = 0; i < picture_count; ++i) {
        const auto picture = static_cast<Picture>(i);
        if (catalogue_entry(picture).name == base_name) {
            write_block_file(picture_file_name(picture, episode), width, height, colour,
                             catalogue_entry(picture).capacity);
            return;
        }
    }
    ADD_FAILURE() << "no picture " << base_name;
}

void write_game_room(int episode, int room, const RoomCells& cells) {
    RoomGrid grid;
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            // The grid counts from 1 and the array from 0: row 9, column 12 of the grid comes from
            // cells[8][11].
            grid.at(row, column) = static_cast<std::int16_t>(cells[row - 1][column - 1]);
        }
    }
    write_room(level_file_name(episode), room, grid);
}

void write_game_room(int episode, int room, std::initializer_list<CellCode> cells) {
    // Cells not named stay 0, and a cell named twice keeps its last code. Rows must lie in 1 to
    // room_rows and columns in 1 to room_columns, since the indexing is unchecked.
    RoomCells codes{};
    for (const CellCode& cell : cells) codes[cell.row - 1][cell.column - 1] = cell.code;
    write_game_room(episode, room, codes);
}

void write_saved_game(int episode, const SavedGame& saved) {
    std::string text;
    // The order is the file's line order, with y before x; saved_lines gives tank_y at index 1 and
    // tank_x at index 2.
    for (int value : {saved.room, saved.tank_y, saved.tank_x, saved.keys[0], saved.keys[1], saved.keys[2],
                      saved.keys[3], saved.strength}) {
        text += std::to_string(value) + "\r\n";
    }
    write_file("savegame" + episode_suffix(episode), text);
    std::vector<std::uint8_t> orb_bytes(saved.robostat_length, 0);
    for (int room : saved.destroyed_rooms) {
        // Each room has a two-byte entry, low byte first, so room 12 sets byte 22 and room 108
        // byte 214. Rooms past a shortened table are skipped, and so is room 0, whose offset of -2
        // becomes a huge unsigned value.
        const auto at_byte = static_cast<std::size_t>(2 * (room - 1));
        if (at_byte < orb_bytes.size()) orb_bytes[at_byte] = 9;
    }
    save_image_file("robostat" + episode_suffix(episode), orb_bytes, orb_bytes.size());
}

std::vector<std::string> saved_lines(int episode) {
    const std::string text = read_text("savegame" + episode_suffix(episode));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // Text after the last line end is kept with a mark, so a missing "\r\n" shows up in the
    // comparison instead of passing as a normal line.
    if (start != text.size()) lines.push_back("unended: " + text.substr(start));
    return lines;
}

std::vector<int> saved_orb_table(int episode) {
    const std::vector<std::uint8_t> bytes = read_file("robostat" + episode_suffix(episode));
    std::vector<int> entries;
    // 223 bytes are 7 before the data and 108 entries of two bytes. The entry of room r lands at
    // index r - 1.
    if (bytes.size() != 223) return entries;
    for (std::size_t i = 7; i + 1 < bytes.size(); i += 2) {
        // The cast to 16 bits restores the sign: bytes FF FF give -1, not 65535.
        entries.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return entries;
}

Program game_program(int episode) {
    switch (episode) {
    case 1: return play<1>;
    case 2: return play<2>;
    default: return play<3>;
    }
}

HeadlessRun run_game(int episode, std::string_view script) { return run_headless(game_program(episode), script); }

DirectGame::DirectGame(std::string_view script)
    : driver(parsed(script)), machine(driver), game(std::make_unique<game::Game>(machine, 1)) {
    // The order matters: the game is set up before its first room is entered, and enter_room takes
    // the script's first key to end its wait. The script's next lines are left for the ticks the
    // test runs.
    load_pictures(game->pictures, 1);
    game::set_new_game(*game);
    game::prepare_play(*game);
    game::enter_room(*game);
}

std::string key_line(std::string_view names) { return "key " + std::string(names) + "\n"; }
std::string wait_polls(int polls) { return "wait " + std::to_string(polls) + "\n"; }
std::string wait_ticks(int ticks) { return wait_polls(2 * ticks); }

// The choice ends the title wait and is read by the menu at the next poll;
// the space ends the first room entry's wait, so that the next lines of a
// script are taken at the first read of tick 1.
std::string start_new_game() { return key_line("1") + wait_polls(1) + key_line("space") + wait_polls(2); }
// Differs from start_new_game only in the menu choice, so both reach tick 1 after the same number
// of polls. The saved-game slot must already exist for the game to resume.
std::string resume_game() { return key_line("2") + wait_polls(1) + key_line("space") + wait_polls(2); }

std::string quit_and_answer(std::string_view answer) {
    // The "q" is the tick's first read; its second read finds nothing, so the
    // "q" stands as the command and the question starts.
    std::string script = key_line("q") + wait_polls(2);
    // An empty answer leaves out the type line, so the question gets the enter key alone.
    if (!answer.empty()) script += "type " + std::string(answer) + "\n";
    return script + key_line("enter") + wait_polls(5);
}

// Strips blanks at the end only and keeps leading ones: "  A " becomes "  A", and a text of
// nothing but blanks becomes empty.
std::string trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace krz::test
