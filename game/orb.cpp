// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/orb.h"

#include <cmath>

#include "game/game_state.h"
#include "game/room.h"
#include "game/status_row.h"
#include "game/tank.h"
#include "machine/random.h"

namespace krz::game {

namespace {

// The hunt roll, 0..8. The generator is reseeded from the clock before every
// draw; its partial reseed keeps two draws within one clock reading apart.
int draw_hunt_roll(Game& game) {
    seed_random(game.machine.random_generator, timer_seconds(game.machine));
    // random() < 1, so the product stays below 9.
    return static_cast<int>(std::floor(static_cast<double>(random(game.machine.random_generator)) * 9.0));
}

// Turns towards a tank left of or above the orb on 4 of the 9 rolls, towards
// one right of or below it on 2; the vertical turn wins over the horizontal.
void hunt(Game& game) {
    if (game.hunt_roll <= 3) {
        if (game.tank_x < game.orb_x) game.orb_direction = Direction::left;
        if (game.tank_y < game.orb_y) game.orb_direction = Direction::up;
    } else if (game.hunt_roll >= 7) {
        if (game.tank_x > game.orb_x) game.orb_direction = Direction::right;
        if (game.tank_y > game.orb_y) game.orb_direction = Direction::down;
    }
}

// Keeps the orb inside the inner play area, each test on the values the
// tests before it left.
void keep_inside(Game& game) {
    if (game.orb_x > orb_east_limit) {
        game.orb_x -= 4;
        game.orb_direction = Direction::left;
    }
    if (game.orb_x < orb_west_limit) {
        game.orb_x += 4;
        game.orb_direction = Direction::right;
    }
    if (game.orb_y > orb_south_limit) {
        game.orb_y -= 4;
        game.orb_direction = Direction::up;
    }
    if (game.orb_y < orb_north_limit) {
        game.orb_y += 4;
        game.orb_direction = Direction::down;
    }
}

void destroy_orb(Game& game) {
    fill_box(game.screen, at(game.orb_x, game.orb_y), at(game.orb_x + 40, game.orb_y + 40), 0);
    game.orb_y = 0;
    game.orb_drawn = OrbDrawn::destroyed;
    game.orb_direction = Direction::orb_destroyed;
    game.strength -= orb_contact_cost;
    put_energy_gauge(game);  // the bar is drawn again, shorter, at the end of the tick
    orb_entry(game) = orb_gone;
}

// Reverses in front of any cell that is not empty: walls, doors, keys, the
// exit and code-10 cells alike, the orb's own start cell included.
void look_ahead(Game& game) {
    const GridCell heading = cell_ahead(game.orb_row, game.orb_column, game.orb_direction);
    if (game.room_grid.at(heading.row, heading.column) != cell::empty) {
        switch (game.orb_direction) {
        case Direction::right: game.orb_direction = Direction::left; break;
        case Direction::left: game.orb_direction = Direction::right; break;
        case Direction::up: game.orb_direction = Direction::down; break;
        case Direction::down: game.orb_direction = Direction::up; break;
        default: break;
        }
    }
}

}  // namespace

bool place_orb(Game& game, int x, int y) {
    if (orb_entry(game) != orb_alive || game.orb_direction >= Direction::orb_destroyed) return false;
    put_picture(game, Picture::tbot02, x, y, Action::Pset);
    game.orb_y = y;
    game.orb_x = x;
    return true;
}

void erase_orb(Game& game) {
    if (game.orb_drawn == OrbDrawn::drawn) put_picture(game, Picture::tbot02, game.orb_x, game.orb_y, Action::Xor);
}

void orb_step(Game& game) {
    if (game.orb_y < 10) return;
    if (game.orb_direction >= Direction::orb_placed) {
        // The placement put the picture there with PSET, so this step's XOR removes it.
        game.orb_direction = Direction::left;
        game.orb_drawn = OrbDrawn::drawn;
    }
    erase_orb(game);
    switch (game.orb_direction) {
    case Direction::up: game.orb_y -= 4; break;
    case Direction::down: game.orb_y += 4; break;
    case Direction::left: game.orb_x -= 4; break;
    case Direction::right: game.orb_x += 4; break;
    default: break;
    }
    game.hunt_roll = draw_hunt_roll(game);
    hunt(game);
    if (game.debug_display == 1) {
        locate(game.screen, 1, 10);
        print_number(game.screen, game.hunt_roll);
        new_line(game.screen);
    }
    keep_inside(game);
    // OR here and XOR at the next step clear the bits the orb shares with any
    // picture it brushes: the orb eats holes into walls until the next redraw.
    put_picture(game, Picture::tbot02, game.orb_x, game.orb_y, Action::Or);
    if (game.debug_display == 1) set_pixel(game.screen, at(game.orb_x + 20, game.orb_y + 15), 10);
    game.orb_column = column_of(game.orb_x);
    game.orb_row = row_of(game.orb_y);
    if (game.orb_row == game.tank_row && game.orb_column == game.tank_column) {
        destroy_orb(game);
        return;
    }
    look_ahead(game);
    game.orb_drawn = OrbDrawn::drawn;
}

void clear_destroyed_orb(Game& game) {
    game.orb_y = 0;
    game.orb_drawn = OrbDrawn::none;
    draw_room(game);
    tank_toggle(game);
    game.orb_direction = Direction::orb_placed;
}

}  // namespace krz::game
