// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved game: one slot per episode, "savegame.00n" (eight numbers: room,
// tank y, tank x, the four key states, strength) and "robostat.00n" (the orb
// table as a memory-image file of 216 data bytes).

#include "game/game_state.h"

namespace krz::game {

inline constexpr std::size_t orb_table_bytes = 2 * orb_table_entries;  // 216

// Clears the screen, asks "Save This Game (y/n)", saves on exactly "Y" or
// "y", then ends the program in the 640 x 350 mode.
[[noreturn]] void ask_save_and_quit(Game& game);

// Writes the slot: both files or, when a write fails ("Disk full"), neither;
// a save killed half-way, or cut by a power loss, is whole at the next start.
// Two programs saving at once take turns. A folder or a special file where
// a file of the slot goes: "Bad file mode"; a read-only one: "Permission
// denied"; each naming that file.
void save_game(Game& game);

// Fills room, position, key states, strength and orb table from the slot.
void load_game(Game& game);

}  // namespace krz::game
