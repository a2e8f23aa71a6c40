// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The story screens of the title menu's "3".

#include "game/game_state.h"

namespace krz::game {

// The story with the directions and a few pictures, then the closing screen
// that lists the episodes; each waits for a key and leaves it queued. Leaves
// the text colour at 11.
void show_story(Game& game);

}  // namespace krz::game
