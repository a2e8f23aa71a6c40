// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/room.h"

#include <optional>

#include "game/key_pairs.h"
#include "game/orb.h"
#include "game/status_row.h"

namespace krz::game {

namespace {

// One pixel larger than the cell on every side: a later neighbour's picture
// covers the overlap, an earlier one loses its last column or row.
void draw_floor(Game& game, int x, int y) {
    fill_box(game.screen, at(x - 1, y - 1), at(x + cell_size, y + cell_size), 0);
}

// An open door, or a key the tank carries, is floor from now on: cleared in
// the grid and blanked as floor, so no last column or row of a neighbour is
// left standing on it to stop the tank.
void clear_to_floor(Game& game, std::int16_t& code, int x, int y) {
    code = cell::empty;
    draw_floor(game, x, y);
}

void draw_cell(Game& game, int row, int column) {
    std::int16_t& code = game.room_grid.at(row, column);
    const int x = cell_x(column);
    const int y = cell_y(row);
    if (code == cell::empty) {
        draw_floor(game, x, y);
    } else if (const auto door = pair_of_door(code)) {
        if (game.key_states[*door] < KeyState::door_opened) {
            put_picture(game, *cell_picture(code), x, y, Action::Pset);
        } else if (game.key_states[*door] == KeyState::door_opened) {
            clear_to_floor(game, code, x, y);
        }
    } else if (const auto key = pair_of_key(code)) {
        // A key whose door is open is left in the grid, unseen: it can be taken again.
        if (game.key_states[*key] == KeyState::not_found) {
            put_picture(game, *cell_picture(code), x, y, Action::Pset);
        } else if (game.key_states[*key] == KeyState::carried) {
            clear_to_floor(game, code, x, y);
        }
    } else if (code == cell::orb_start) {
        // Without its orb the start cell is floor, and is blanked as floor:
        // after a contact there the tank picture, cut by the orb's black
        // square, would otherwise stay standing and stop the tank.
        if (!place_orb(game, x, y)) draw_floor(game, x, y);
    } else if (const auto picture = cell_picture(code)) {
        // A wall piece, a wall block or the exit: it stands whatever the keys.
        put_picture(game, *picture, x, y, Action::Pset);
    }
}

}  // namespace

void read_room(Game& game) {
    if (game.debug_display == 1) {
        locate(game.screen, 2, 1);
        print_number(game.screen, game.room_number);
        new_line(game.screen);
    }
    game.room_grid = krz::read_room(episode_file(game, "levels"), game.room_number);
}

void draw_room(Game& game) {
    game.orb_y = 0;
    game.orb_x = 0;
    put_energy_gauge(game);
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) draw_cell(game, row, column);
    }
}

}  // namespace krz::game
