// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rooms carved in the styles a region is made of, each a look a player
// knows again at a glance:
//   halls      one open hall with a few pillars and bars scattered over it
//   pillars    a lattice of pillars, now and then staggered or thinned out
//   gates      two or three chambers walled apart, joined by narrow gates
//   pieces     a hall crossed by free-standing runs of wall pieces
//   corridors  one-cell corridors between the openings and now and then a blind one
// Every room has a ring road just inside its border, whole or (corridors) in
// part, with the openings where its corners meet the border; the styles
// differ in what lies inside. Every room is checked as the tank drives it
// (room_navigable) before it is taken; its walls then get the region's pictures.

#include <optional>

#include "content/tools/episode_plan.h"
#include "content/tools/room_carving.h"

namespace krz::content {

// The room, or nothing when its openings defeat every try.
std::optional<RoomGrid> carve_in_style(Rng& rng, Style style, const RoomPlan& plan, const Region& region);

// The floor, doors, keys, orbs and the exit: every cell that is not a wall.
int open_cells(const RoomGrid& grid);

}  // namespace krz::content
