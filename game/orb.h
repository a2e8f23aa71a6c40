// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orb: the hostile robot of a room. It starts on its room's code-10 cell,
// roams four pixels a tick, turns towards the tank on some ticks, reverses in
// front of any cell that is not empty, and is destroyed for good (costing 13
// strength) when it reaches the tank's cell.

namespace krz::game {

struct Game;

inline constexpr int orb_contact_cost = 13;

// The inner play area the orb is kept inside: its top-left corner turns back
// beyond these, four pixels at a time.
inline constexpr int orb_west_limit = 40, orb_east_limit = 580, orb_north_limit = 35, orb_south_limit = 405;

// Part of the room drawing, for a code-10 cell at (x, y): draws the orb there
// and makes it the room's live orb when the room's orb is alive and no
// destroyed orb is waiting to be cleared. False when it drew nothing.
bool place_orb(Game& game, int x, int y);

// One move of the live orb.
void orb_step(Game& game);

// XOR-erases the orb picture when an orb step put it there.
void erase_orb(Game& game);

// The tick after a contact: redraws the room without its orb and puts the tank back.
void clear_destroyed_orb(Game& game);

}  // namespace krz::game
