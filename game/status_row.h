// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen around the play area: the tile frame and the status row with the
// energy gauge (under the strength bar) and the icons of the keys found.

#include "game/game_state.h"

namespace krz::game {

// Blanks the whole screen and the play area, puts the frame tiles, the energy
// gauge, clears the four icon slots and draws the icon of every key whose
// state is above "not found".
void draw_frame_and_status_row(Game& game);

// Repaints the energy gauge at (220, 463), which also wipes the strength bar.
void put_energy_gauge(Game& game);

}  // namespace krz::game
