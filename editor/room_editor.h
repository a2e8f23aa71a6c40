// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room editor: one room at full size with a cell cursor, the cell keys,
// saving, the save question, room moves with the edge carry, and "M" to the
// room selection mode.

#include "editor/editor_state.h"
#include "machine/machine.h"

namespace krz::editor {

enum class RoomEditorExit {
    quit,      // "Q": the save question was asked and answered
    room_map,  // "M": the room was saved and the screen cleared for the selection mode
};

// Edits the current room, loaded with the carry direction in force, until
// "Q" or "M". The caller sets the current room and the carry direction.
RoomEditorExit run_room_editor(Machine& machine, EditorState& state);

// The room a move opens from the given room: "L" and "U" stop at room 1, "R"
// and "D" at room 100. When the opened room is not the map neighbour on that
// side (the move wrapped to another map row or stopped at the map's edge),
// the carry is none: the opened room loads as stored.
struct RoomMove {
    int room;
    Carry carry;
};
RoomMove room_move(int room, Carry direction);

}  // namespace krz::editor
