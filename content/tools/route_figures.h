// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Figures of a route and a level for their author: how much of the route
// goes back through rooms it has seen, and what kinds of openings join the
// rooms.

#include <vector>

#include "content/tools/solver.h"

namespace krz::content {

// The share (0..1) of the route's cells driven in legs that start in a room
// the route comes back to, one it entered and left before: the way back to a
// door through known ground.
double carried_back_share(const Route& route);

// The share of the route's cells in legs that enter no room the route had not
// entered before (legs inside the room the tank stands in count too): a
// coarser figure, the ground a player has seen already.
double known_ground_share(const Route& route);

// The share of the route's cells in legs that enter no new room and drive
// through a room seen on an earlier visit: known_ground_share without the
// legs that cross a room the tank has just entered for the first time.
double known_rooms_share(const Route& route);

// Every cell the legs of the route drive through, in order.
std::vector<Position> cells_driven(const Route& route);

// A room's middle, where a landmark's art is: rows 4..6, columns 4..9.
bool in_room_middle(int row, int column);

// The rooms of `rooms` whose middle the route drives through.
std::vector<int> rooms_crossed_through_middle(const Route& route, const std::vector<int>& rooms);

struct OpeningKinds {
    int corner = 0;         // one cell, at a corner of the room's ring road (row 2 or 8, column 2 or 11)
    int middle = 0;         // one cell anywhere else on the edge
    int wide = 0;           // two or three cells side by side
    int rooms_crossed = 0;  // rooms with a middle or a wide opening
};

// Every opening between two rooms, counted once, from the side it is seen on.
OpeningKinds opening_kinds(const Level& level);

}  // namespace krz::content
