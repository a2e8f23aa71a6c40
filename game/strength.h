// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tank's strength and its bar, and the two end screens.

#include "game/game_state.h"

namespace krz::game {

// End of every tick: the debug text, the lose signal when strength is below
// 1, and the bar from (286, 467), strength + 1 pixels wide.
void show_strength(Game& game);

// Clears the play area and shows the lost screen; a key ends the program.
[[noreturn]] void lose_game(Game& game);

// Shows the episode's won screen; a key ends the program.
[[noreturn]] void win_game(Game& game);

}  // namespace krz::game
