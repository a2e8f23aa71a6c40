// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proof that an episode can be won: a shortest-route search over the
// states (room, cell, keys held), moving by the legs of the slide model.

#include <vector>

#include "content/tools/slide_model.h"

namespace krz::content {

struct Route {
    bool found = false;
    std::vector<Leg> legs;
    int cells = 0;        // cells driven in all
    KeySet keys = 0;      // keys held at the exit
    int states_seen = 0;  // states the search reached
};

// The route with the fewest cells driven (then the fewest legs) from the start
// to the exit. Keys in `untakeable` are never picked up.
Route solve(const Level& level, Position start = start_position, KeySet untakeable = 0, KeySet held = 0);

// The fewest cells from the start to the exit for a tank that may stop and
// turn in any cell (a player's freedom); -1 when there is no way.
int free_route_cells(const Level& level);

// The keys without which the exit cannot be reached at all.
KeySet keys_needed(const Level& level, const Route& route);

}  // namespace krz::content
