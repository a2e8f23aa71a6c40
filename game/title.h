// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title screen and its four-choice menu.

#include "game/game_state.h"

namespace krz::game {

enum class MenuChoice { new_game = 1, resume = 2, quit = 4 };

// Shows the title, waits for a key (left queued), draws the menu and reads
// keys until "1", "2" or "4"; "3" shows the story and the title again.
MenuChoice title_menu(Game& game);

}  // namespace krz::game
