// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one state record of the game: the episode, its pictures, the current
// room and every value of the game in play. The game's procedures take it by
// reference.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "episode/level_file.h"
#include "episode/picture.h"
#include "game/key_state.h"
#include "machine/image.h"
#include "machine/machine.h"

namespace krz::game {

// Tank facings and orb directions share the four movement codes.
enum class Direction {
    up = 1,
    down = 2,
    left = 3,
    right = 4,
    orb_placed = 5,     // an orb placed by the room drawing, not moved yet
    orb_destroyed = 6,  // the room must be redrawn without its orb
    no_tank = 9,        // no tank picture on the screen yet
};

// Why the play loop must leave its ticks.
enum class RoomSignal {
    none = 0,
    room_changed = 1,
    strength_exhausted = 3,
};

// What the orb picture on the screen is.
enum class OrbDrawn {
    none = 0,
    drawn = 11,      // put there by an orb step: erase it with XOR before the next move
    destroyed = 99,  // the orb was destroyed this tick
};

// One entry per room 1..108 (only 1..100 exist): 0 alive or none, 9 destroyed.
inline constexpr int orb_table_entries = 108;
inline constexpr std::int16_t orb_alive = 0;
inline constexpr std::int16_t orb_gone = 9;

inline constexpr int new_game_room = start_room;
inline constexpr int new_game_tank_y = 70;
inline constexpr int new_game_tank_x = 75;
inline constexpr int new_game_strength = 123;

struct Game {
    Game(Machine& m, int e) : machine(m), screen(m.screen), episode(e) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Machine& machine;
    Screen& screen;
    int episode;
    PictureSet pictures;
    RoomGrid room_grid;

    int room_number = 0;
    int tank_x = 0;
    int tank_y = 0;
    int previous_tank_x = 0;
    int previous_tank_y = 0;
    Direction tank_facing{};
    // The tank's cell as of its last move attempt, for the orb's contact test.
    int tank_row = 0;
    int tank_column = 0;
    std::array<KeyState, 4> key_states{};  // k1..k4
    int strength = 0;
    std::array<std::int16_t, orb_table_entries> orb_table{};  // room r at [r - 1]
    int speed = 0;
    int debug_display = 0;
    RoomSignal room_signal{};
    std::string command_key;

    int orb_x = 0;
    int orb_y = 0;  // 0: the room has no live orb
    Direction orb_direction{};
    OrbDrawn orb_drawn = OrbDrawn::none;
    int orb_row = 0;
    int orb_column = 0;
    int hunt_roll = 0;
};

inline void put_picture(Game& game, Picture picture, int x, int y, Action action) {
    put_image(game.screen, at(x, y), game.pictures[picture], action);
}

struct GridCell {
    int row;
    int column;
};
// The neighbour of a cell in a movement direction (any other direction: the
// cell itself), brought into rows 1..9 and columns 1..12. Only one step
// beyond an edge arises in play; anything further is brought back as well,
// so that the grid is never indexed outside.
GridCell cell_ahead(int row, int column, Direction direction);

// The orb table entry of the current room (the room number is always 1..100).
std::int16_t& orb_entry(Game& game);

// The episode's file of the given base name: "levels" gives "levels.001".
std::string episode_file(const Game& game, std::string_view base_name);

}  // namespace krz::game
