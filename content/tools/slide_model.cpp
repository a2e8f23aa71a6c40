// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/slide_model.h"

namespace krz::content {

namespace {

// The start room's sign at (250, 180), 200 x 80 at most: rows 4..5, columns 5..9.
bool under_sign(int room, int row, int column) {
    return room == start_room && row >= 4 && row <= 5 && column >= 5 && column <= 9;
}

// A code that falls between wall_block_1 and wall_block_2 is no wall here; doors are judged apart
// in blocks_tank, since they depend on the keys held.
bool is_wall(int code) { return code == cell::wall_block_1 || (code >= cell::wall_block_2 && code <= cell::vwall02); }

}  // namespace

// Directions start at 1, so slot 0 of the string is a filler: down = 2 picks 'D'. There is no
// range check.
char direction_letter(Direction d) { return "?UDLR"[d]; }
const char* direction_key(Direction d) {
    static const char* const names[] = {"", "up", "down", "left", "right"};
    return names[d];
}

int key_pair_of_key(int code) {
    const auto pair = pair_of_key(code);
    // Pair 0 is a real pair, so callers must test for >= 0 and not for truth.
    return pair ? static_cast<int>(*pair) : -1;
}

int key_pair_of_door(int code) {
    const auto pair = pair_of_door(code);
    return pair ? static_cast<int>(*pair) : -1;
}

const char* key_pair_name(int pair) {
    static const char* const names[] = {"green", "cyan", "magenta", "yellow"};
    return pair >= 0 && pair < 4 ? names[pair] : "?";
}

bool blocks_tank(const Level& level, int room, int row, int column, KeySet keys) {
    if (under_sign(room, row, column)) return true;
    const int code = level.room(room).at(row, column);
    if (is_wall(code)) return true;
    const int door = key_pair_of_door(code);
    // The door of pair 2 needs bit 4: keys = 4 lets the tank through, keys = 3 does not. Keys and
    // the exit do not block here; drive handles both.
    return door >= 0 && !(keys & (1u << door));
}

// Walks cell by cell and adds keys to its own copy of `keys`, so a key passed early in a leg opens
// a door further along the same leg.
Leg drive(const Level& level, Position from, Direction direction, KeySet keys) {
    Leg leg;
    leg.direction = direction;
    leg.from = from;
    Position at = from;
    for (;;) {
        Position next = at;
        switch (direction) {
        case up: --next.row; break;
        case down: ++next.row; break;
        case left: --next.column; break;
        case right: ++next.column; break;
        }
        if (next.row < 1 || next.row > room_rows || next.column < 1 || next.column > room_columns) {
            // Across the edge into the neighbour, or held by the frame at the map's edge.
            const int neighbour = next.row < 1           ? north_of(at.room)
                                  : next.row > room_rows ? south_of(at.room)
                                  : next.column < 1      ? west_of(at.room)
                                                         : east_of(at.room);
            // `at` is still the last cell inside the room, so the leg ends there.
            if (neighbour == 0) break;
            next.room = neighbour;
            if (next.row < 1) next.row = room_rows;
            if (next.row > room_rows) next.row = 1;
            if (next.column < 1) next.column = room_columns;
            if (next.column > room_columns) next.column = 1;
            // Noted before the neighbour's cell is tested: a stuck leg lists this room although
            // leg.to stays in the old one.
            leg.rooms_entered.push_back(neighbour);
        }
        const int code = level.room(next.room).at(next.row, next.column);
        // The exit can win with no cell driven, so callers must look at `won` before they dismiss
        // a leg of 0 cells.
        if (code == cell::exit_cell && next.room == at.room) {
            leg.won = true;
            break;
        }
        if (next.room != at.room &&
            (code == cell::exit_cell || blocks_tank(level, next.room, next.row, next.column, keys))) {
            // The game would put the tank into the neighbour's edge cell on
            // top of what is there, where it sticks: a fault of the rooms.
            leg.stuck = true;
            break;
        }
        if (blocks_tank(level, next.room, next.row, next.column, keys)) break;
        const int pair = key_pair_of_key(code);
        if (pair >= 0) keys = static_cast<KeySet>(keys | (1u << pair));
        at = next;
        ++leg.cells;
    }
    leg.to = at;
    leg.keys_after = keys;
    return leg;
}

}  // namespace krz::content
