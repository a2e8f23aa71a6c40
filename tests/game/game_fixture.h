// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scenario fixtures for the game: small solid pictures of the right sizes for
// an episode, rooms written into its level file, saved-game files, scripts,
// and runs of the whole program on the headless driver.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "episode/level_file.h"
#include "game/game_state.h"
#include "machine/machine.h"
#include "machine/program_main.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/headless.h"

namespace krz::test {

// The fixture pictures' colours and sizes, so that tests can find them on the screen.
namespace fixture {
inline constexpr int tank_size = 41;
inline constexpr int tank_north_colour = 2;  // tankn
inline constexpr int tank_east_colour = 3;   // tanke
inline constexpr int tank_south_colour = 6;  // tanks
inline constexpr int tank_west_colour = 5;   // tankw
inline constexpr int orb_colour = 12;        // tbot02, 41 x 41
inline constexpr int wall_colour = 7;        // every wall piece and block, 50 x 50
inline constexpr int key_colour = 14;        // every key, 50 x 50
inline constexpr int door_colour = 13;       // every door, 50 x 50
inline constexpr int exit_colour = 11;       // exit01, 50 x 50
inline constexpr int border_colour = 1;      // border01, 20 x 15
inline constexpr int gauge_colour = 8;       // energy01, 200 x 16 at (220, 463)
inline constexpr int overlay_colour = 9;     // krzkeys1, 40 x 20 at (250, 180) in room 55
inline constexpr int title1_colour = 13;
inline constexpr int title2_colour = 10;
inline constexpr int menu_colour = 3;
}  // namespace fixture

// Writes the 28 picture files of the episode (the three title pictures as ".123").
void write_game_pictures(int episode);
// As above, then changes one picture: solid colour of the given size.
void write_game_picture(int episode, std::string_view base_name, int width, int height, int colour);

// A room given as 9 rows of 12 cell codes.
using RoomCells = std::array<std::array<int, room_columns>, room_rows>;
void write_game_room(int episode, int room, const RoomCells& cells);
// An empty room with single cells set: {row, column, code}.
struct CellCode {
    int row;
    int column;
    int code;
};
void write_game_room(int episode, int room, std::initializer_list<CellCode> cells);

// The saved-game slot: the eight lines and a robostat file of 216 data bytes
// holding the given destroyed rooms (entry 9), or of another data length.
struct SavedGame {
    int room = 55;
    int tank_y = 70;
    int tank_x = 75;
    std::array<int, 4> keys{1, 1, 1, 1};
    int strength = 123;
    std::vector<int> destroyed_rooms{};
    std::size_t robostat_length = 216;
};
void write_saved_game(int episode, const SavedGame& saved);
// The numbers of savegame.00n, one a line, as written.
std::vector<std::string> saved_lines(int episode);
// The orb table entries 1..108 of robostat.00n (empty when it is not 223 bytes).
std::vector<int> saved_orb_table(int episode);

// The whole program of the episode, for run_headless.
Program game_program(int episode);
HeadlessRun run_game(int episode, std::string_view script);

// A game of episode 1 driven tick by tick without the title menu: the
// pictures loaded from the current folder, a new game prepared and its first
// room entered. The script must start with the key that ends the entry wait.
struct DirectGame {
    explicit DirectGame(std::string_view script);
    HeadlessDriver driver;
    Machine machine;
    std::unique_ptr<game::Game> game;
};

// Script pieces. Every read_key is one poll and a tick reads twice; the poll
// that takes a `wait N` is the first of its N, so a key line followed by a
// wait of whole ticks keeps the next lines at the first read of a tick.
std::string key_line(std::string_view names);  // "key NAMES\n"
std::string wait_polls(int polls);             // "wait N\n"
std::string wait_ticks(int ticks);             // two polls a tick
// From program start to the first read of tick 1: the menu choice at the
// title wait, then the key that ends the first room entry's wait.
std::string start_new_game();
std::string resume_game();
// From the first read of a tick: quits and answers the question.
std::string quit_and_answer(std::string_view answer);

// The text without its trailing blanks, as text_row gives it.
std::string trimmed(std::string_view text);

}  // namespace krz::test
