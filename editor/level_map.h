// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level map view, the room selection mode, and the nesting of room
// editors and selection modes that "E" starts.

#include <optional>

#include "editor/editor_state.h"
#include "machine/machine.h"

namespace krz::editor {

// Draws the 100 rooms as 9 x 12 coloured marks each, then waits for a key,
// which stays queued for the menu.
void view_level_map(Machine& machine, EditorState& state);

// A yellow box over the 10 x 10 map layout; the arrow keys move it (a move
// that would leave the layout is ignored), the space bar picks the room
// under it, "q" or "Q" gives nothing. Starts at room 1, box at (0, 0), and
// sets the text colour to 11.
std::optional<int> select_room(Machine& machine);

// The room editor on the current room, and whatever it opens: "M" opens a
// selection mode above it, the space bar there opens a room editor above
// that. A room editor left with "Q" returns to the selection mode below,
// which starts over; "q" in a selection mode closes it and the room editor
// below it. Returns when the first room editor closes. The nesting is a
// count of open selection modes, so it has no depth limit.
void edit_rooms(Machine& machine, EditorState& state);

}  // namespace krz::editor
