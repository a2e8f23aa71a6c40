// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_state.h"

#include <algorithm>

#include "machine/failure.h"

namespace krz::game {

// Turns game values into checked places: a neighbouring cell clamped to the grid, so up from row 1
// stays in row 1, the current room's orb entry, and the episode's file name.
GridCell cell_ahead(int row, int column, Direction direction) {
    switch (direction) {
    case Direction::up: --row; break;
    case Direction::down: ++row; break;
    case Direction::left: --column; break;
    case Direction::right: ++column; break;
    default: break;
    }
    return {std::clamp(row, 1, room_rows), std::clamp(column, 1, room_columns)};
}

std::int16_t& orb_entry(Game& game) {
    // Room 108 uses the last entry, 107; a room_number still at its initial 0 fails here.
    if (game.room_number < 1 || game.room_number > orb_table_entries) {
        fail(failure_text::subscript_out_of_range, "orb table");
    }
    return game.orb_table[static_cast<std::size_t>(game.room_number - 1)];
}

std::string episode_file(const Game& game, std::string_view base_name) {
    return std::string(base_name) + episode_suffix(game.episode);
}

}  // namespace krz::game
