// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/tank.h"

#include <array>

#include "game/key_pairs.h"
#include "game/room.h"
#include "game/status_row.h"
#include "game/strength.h"

namespace krz::game {

namespace {

bool is_facing(Direction facing) { return facing >= Direction::up && facing <= Direction::right; }

// The whole screen redrawn after a key was taken or a door opened; the play
// loop draws the tank when the step check returns.
void redraw_screen(Game& game) {
    clear_screen(game.screen);
    draw_frame_and_status_row(game);
    draw_room(game);
}

}  // namespace

Picture tank_picture(Direction facing) {
    switch (facing) {
    case Direction::up: return Picture::tankn;
    case Direction::down: return Picture::tanks;
    case Direction::left: return Picture::tankw;
    default: return Picture::tanke;
    }
}

void tank_toggle(Game& game) {
    if (is_facing(game.tank_facing)) {
        put_picture(game, tank_picture(game.tank_facing), game.tank_x, game.tank_y, Action::Xor);
    }
}

void wall_test(Game& game) {
    const int x = game.tank_x;
    const int y = game.tank_y;
    const std::array<Point, 8> ring = {at(x - 1, y - 1),   at(x - 1, y + 20), at(x - 1, y + 41),  at(x + 20, y - 1),
                                       at(x + 20, y + 41), at(x + 41, y - 1), at(x + 41, y + 20), at(x + 41, y + 41)};
    for (const Point& point : ring) {
        if (get_pixel(game.screen, point) != 0) {
            game.tank_x = game.previous_tank_x;
            game.tank_y = game.previous_tank_y;
            return;
        }
    }
}

void tank_step_check(Game& game) {
    game.tank_column = column_of(game.tank_x);
    game.tank_row = row_of(game.tank_y);
    // The cell ahead in the direction of the previous step: after a turn the
    // first step still looks the old way; before the first move, the tank's own cell.
    const GridCell examined = cell_ahead(game.tank_row, game.tank_column, game.tank_facing);
    std::int16_t& ahead = game.room_grid.at(examined.row, examined.column);

    if (const auto key = pair_of_key(ahead)) {
        // Taken whatever its state: a key whose door is open is taken again.
        ahead = cell::empty;
        game.key_states[*key] = KeyState::carried;
        redraw_screen(game);
        // Only the key of code 9 still lets the pixels around the tank undo the step.
        if (key_doors[*key].key == cell::key04) wall_test(game);
        return;
    }
    if (const auto door = pair_of_door(ahead)) {
        if (game.key_states[*door] == KeyState::carried) {
            game.key_states[*door] = KeyState::door_opened;
            ahead = cell::empty;
            redraw_screen(game);
            return;
        }
        wall_test(game);
        return;
    }
    if (ahead == cell::exit_cell) {
        ahead = cell::empty;
        win_game(game);
    }
    wall_test(game);
}

}  // namespace krz::game
