// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current room: read from the episode's level file at every room entry,
// drawn into the play area with the key-and-door bookkeeping and the orb's
// placement. The level file is never written.

#include "game/game_state.h"

namespace krz::game {

// Fills the room grid from the level file (and shows the room number while
// the debug display is on).
void read_room(Game& game);

// Draws every cell over what is on the screen (callers clear first where
// needed) and places the room's live orb; does not draw the tank.
void draw_room(Game& game);

}  // namespace krz::game
