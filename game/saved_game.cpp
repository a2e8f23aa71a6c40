// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/saved_game.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "game/key_pairs.h"
#include "game/tank.h"
#include "machine/failure.h"
#include "machine/files.h"
#include "machine/input.h"

namespace krz::game {

namespace {

constexpr int lowest_saved_strength = -32768;  // far below what play can reach
constexpr int highest_saved_strength = 32767;

std::string savegame_file(const Game& game) { return episode_file(game, "savegame"); }
std::string robostat_file(const Game& game) { return episode_file(game, "robostat"); }

std::array<std::uint8_t, orb_table_bytes> orb_table_image(const Game& game) {
    std::array<std::uint8_t, orb_table_bytes> bytes{};
    for (std::size_t i = 0; i < game.orb_table.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(game.orb_table[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return bytes;
}

// The largest of the four tank pictures, so that the tank can be drawn at a
// loaded position whatever its facing.
void tank_extent(const Game& game, int& width, int& height) {
    width = 0;
    height = 0;
    for (const Direction facing : {Direction::up, Direction::down, Direction::left, Direction::right}) {
        const ImageStorage& picture = game.pictures[tank_picture(facing)];
        width = std::max(width, picture.width());
        height = std::max(height, picture.height());
    }
}

bool in_range(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

// A key state as the saved game stores it.
int saved_number(KeyState state) { return static_cast<int>(state); }

// A saved game the game could not have written (a room off the map, a key
// state other than 1..3, a strength beyond any reachable value, a tank whose
// picture would lie off the screen) is refused: the game does not go on
// outside its data. A tank beyond the room-change limits but on the screen is
// accepted, as on the outer edges of the map it stands there in play.
void check_saved_numbers(const Game& game, const std::vector<std::int32_t>& numbers, const std::string& file) {
    int tank_width = 0;
    int tank_height = 0;
    tank_extent(game, tank_width, tank_height);
    bool sound = in_range(numbers[0], 1, room_count) && in_range(numbers[1], 0, 480 - tank_height) &&
                 in_range(numbers[2], 0, 640 - tank_width) &&
                 in_range(numbers[7], lowest_saved_strength, highest_saved_strength);
    for (std::size_t k = 3; k < 7; ++k) {
        sound = sound && in_range(numbers[k], saved_number(KeyState::not_found), saved_number(KeyState::door_opened));
    }
    if (!sound) fail(failure_text::bad_file_mode, file);
}

}  // namespace

void save_game(Game& game) {
    const std::string savegame = savegame_file(game);
    const std::string robostat = robostat_file(game);
    const std::array<std::int64_t, 8> numbers = {game.room_number,
                                                 game.tank_y,
                                                 game.tank_x,
                                                 saved_number(game.key_states[0]),
                                                 saved_number(game.key_states[1]),
                                                 saved_number(game.key_states[2]),
                                                 saved_number(game.key_states[3]),
                                                 game.strength};
    // Both files are complete on disk before either replaces the old slot,
    // and they replace it together: a kill, a power loss or a failure
    // half-way is finished by the next start. From the first file made to
    // the commit the folder's lock is held, so another program's save lands
    // before or after this one, never between its files.
    const auto orb_bytes = orb_table_image(game);
    StagedFile slot[] = {stage_numbers(savegame, numbers), stage_image_file(robostat, orb_bytes, orb_bytes.size())};
    commit_together(slot);
}

void load_game(Game& game) {
    const std::string savegame = savegame_file(game);
    const std::string robostat = robostat_file(game);
    // A save cut short is made whole before it is read; one that cannot be
    // is no saved game. The two files are read under the folder's lock, so
    // that no other program's save lands between the two reads.
    const FolderLock lock;
    finish_interrupted_writes();
    if (is_unfinished(savegame)) fail(failure_text::bad_file_mode, savegame);
    const std::vector<std::int32_t> numbers = read_numbers(savegame, 8);
    check_saved_numbers(game, numbers, savegame);

    // Only a file of exactly the 216 bytes the game writes is taken: a shorter
    // one would leave orbs undecided, a longer one is not an orb table.
    std::array<std::uint8_t, orb_table_bytes> orb_bytes{};
    if (load_image_file(robostat, orb_bytes) != orb_table_bytes) fail(failure_text::bad_file_mode, robostat);

    game.room_number = numbers[0];
    game.tank_y = numbers[1];
    game.tank_x = numbers[2];
    for (std::size_t k = 0; k < 4; ++k) game.key_states[k] = static_cast<KeyState>(numbers[3 + k]);
    game.strength = numbers[7];
    for (std::size_t i = 0; i < game.orb_table.size(); ++i) {
        game.orb_table[i] = static_cast<std::int16_t>(orb_bytes[2 * i] | (orb_bytes[2 * i + 1] << 8));
    }
}

// The answers the question takes, for touch controls and game controllers:
// a line, so each ends with Enter.
constexpr Choice save_choices[] = {
    {"y\r", "Save and quit"},
    {"n\r", "Quit without saving"},
};

void ask_save_and_quit(Game& game) {
    clear_screen(game.screen);
    locate(game.screen, 10, 30);
    asks(game.machine, Waiting::choice, save_choices);
    const std::string answer = input_line(game.machine, "Save This Game (y/n)", {.ask = false});
    if (answer == "Y" || answer == "y") save_game(game);
    set_screen_mode(game.screen, 9);
    clear_screen(game.screen);
    end_program(game.machine);
}

}  // namespace krz::game
