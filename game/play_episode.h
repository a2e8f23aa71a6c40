// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole game program of one episode, and the two steps of its start that
// a new and a resumed game share.

#include "game/game_state.h"
#include "machine/machine.h"

namespace krz::game {

// Start-up, title menu and play; ends the program (quit, win or loss).
[[noreturn]] void play_episode(Machine& machine, int episode);

// Room 55, the tank at x 75, y 70, no keys, strength 123.
void set_new_game(Game& game);

// A new game in another room, for an author trying it (--room N): the tank
// in row 2, column 2 if that cell is empty, else in the first empty cell row
// by row inside the room's edge rows and columns (a tank placed in an edge
// cell would cross into the neighbouring room at once); in row 2, column 2
// still when none is empty.
void set_new_game_in_room(Game& game, int room);

// The common start of a new and a resumed game, up to the play loop: resets
// the values a saved game does not keep and draws the frame and status row.
void prepare_play(Game& game);

}  // namespace krz::game
