// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How alike two rooms look to a player. The rooms that hold a key or the
// exit are the ones a player remembers, so each keeps a shape of its own,
// in its episode and across the three: met again elsewhere, the same ring
// of walls would read as the same place.

#include "episode/level_file.h"

namespace krz::content {

bool holds_key_or_exit(const RoomGrid& grid);

// The cells inside the border (which the openings shape, not the author's
// drawing) that are wall in one room and open floor in the other.
int inner_floor_difference(const RoomGrid& a, const RoomGrid& b);

// Two rooms that hold a key or the exit differ in this many inner cells at least.
inline constexpr int key_rooms_differ_by = 6;

}  // namespace krz::content
