// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/status_row.h"

#include "episode/frame.h"
#include "game/key_pairs.h"
#include "machine/draw_path.h"

namespace krz::game {

void put_energy_gauge(Game& game) { put_picture(game, Picture::energy01, 220, 463, Action::Pset); }

void draw_frame_and_status_row(Game& game) {
    fill_box(game.screen, at(1, 1), at(639, 479), 0);
    fill_box(game.screen, at(20, 15), at(619, 464), 0);
    draw_tile_frame(game.screen, game.pictures[Picture::border01]);
    put_energy_gauge(game);
    // The slots are 20 pixels apart: slot 1 spans x 503 to 516, slot 4 x 563 to 576. Blanking them
    // must precede the icons.
    for (int slot = 1; slot <= 4; ++slot) {
        fill_box(game.screen, at(483 + 20 * slot, 467), at(496 + 20 * slot, 476), 0);
    }
    for (std::size_t k = 0; k < key_icon_paths.size(); ++k) {
        // Both carried and door_opened pass this test, so an icon stays after its door has been
        // opened.
        if (game.key_states[k] > KeyState::not_found) draw_path(game.screen, key_icon_paths[k]);
    }
}

}  // namespace krz::game
