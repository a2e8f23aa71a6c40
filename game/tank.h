// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tank: its picture by facing, and what a step runs into.

#include "game/game_state.h"

namespace krz::game {

// The tank picture of a facing 1..4.
Picture tank_picture(Direction facing);

// XOR-puts the tank picture of the current facing at the tank's position:
// erases a drawn tank, draws one that is not. Nothing before the first move.
void tank_toggle(Game& game);

// After a step and before the tank is drawn again: acts on the cell ahead
// (in the direction of the previous step): takes a key, opens a door whose key
// is carried, wins at the exit; otherwise the wall test decides.
void tank_step_check(Game& game);

// Puts the tank back where the tick began when any of eight pixels around its
// 41 x 41 footprint is not black (off the screen counts as not black).
void wall_test(Game& game);

}  // namespace krz::game
