// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tank as the walkthroughs drive it: from a cell where it stands aligned
// it drives in one direction until the cell ahead stops it, crossing room
// edges on the way. A stop against a wall leaves the tank aligned in its cell
// again, so a route of such legs needs no timing. Keys are taken and doors
// opened as the game does it, from the cell next to them; the exit wins from
// the cell next to it. Orbs are left out: they only ever delay the tank.

#include <cstdint>
#include <vector>

#include "content/tools/level_text.h"

namespace krz::content {

enum Direction : int { up = 1, down = 2, left = 3, right = 4 };
inline constexpr Direction directions[4] = {up, down, left, right};
char direction_letter(Direction d);      // U D L R
const char* direction_key(Direction d);  // the headless driver's key name

struct Position {
    int room = start_room;
    int row = 2;
    int column = 2;
    bool operator==(const Position&) const = default;
};

// The game's start: room 55, the tank at (75, 70), which is row 2, column 2.
inline constexpr Position start_position{start_room, 2, 2};

// One bit per key pair, in the order of the game's key states k1..k4.
using KeySet = std::uint8_t;
int key_pair_of_key(int code);        // 0..3, or -1 when the code is no key
int key_pair_of_door(int code);       // 0..3, or -1 when the code is no door
const char* key_pair_name(int pair);  // "green", "cyan", "magenta", "yellow"

struct Leg {
    Direction direction = up;
    Position from, to;
    int cells = 0;                   // cells driven
    std::vector<int> rooms_entered;  // every room edge crossed, in order
    KeySet keys_after = 0;
    bool won = false;    // ends next to the exit, facing it
    bool stuck = false;  // crosses into a room whose edge cell is not open there
};

// True where the tank cannot stand: walls, and in the start room the cells
// that its sign covers (its pixels stop the tank as a wall does).
bool blocks_tank(const Level& level, int room, int row, int column, KeySet keys);

// The leg that starts at `from` in `direction` with `keys` held. A leg of no
// cells means the tank cannot move that way.
Leg drive(const Level& level, Position from, Direction direction, KeySet keys);

}  // namespace krz::content
