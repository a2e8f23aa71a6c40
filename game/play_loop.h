// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play loop: room entry, then ticks until the tank crosses into another
// room. It never returns; quitting, winning and losing end the program.

#include "game/game_state.h"

namespace krz::game {

// The play loop runs at a fixed pace: every tick ends by waiting out the rest
// of this period. The slow setting doubles it in rooms without a live orb
// (the only effect of "S"); in rooms with an orb the pace is always the same.
inline constexpr double tick_period_seconds = 1.0 / 30.0;

enum class TickEnd { next_tick, room_entry };

// Reads and draws the current room, draws the tank and the start room's
// overlay, then waits for a key and discards it.
void enter_room(Game& game);

// One tick of play, paced.
TickEnd play_tick(Game& game);

[[noreturn]] void play(Game& game);

}  // namespace krz::game
