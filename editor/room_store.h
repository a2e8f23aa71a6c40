// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room store: the editor's only path to and from the level file for
// single rooms, with the edge carry on the way in, and the two drawings of
// the room editor's screen.

#include "editor/editor_state.h"
#include "machine/screen.h"

namespace krz::editor {

// One side of a room, as a line of cells.
enum class Edge { west, east, north, south };

struct CellPlace {
    int row;
    int column;
};

// 9 cells for the west and east edges, 12 for the north and south edges.
int edge_length(Edge edge);
// Cell k (from 1) of the edge: top to bottom, or left to right.
CellPlace edge_cell(Edge edge, int k);

// Replaces the room grid with the current room as stored in the episode's
// level file, then gives every non-zero edge buffer entry to its receiving
// cell. The carry direction and the buffer stay as they are.
void editor_load_room(EditorState& state);
// Writes the 108 cells of the room grid into the current room's slot, the
// rest of the file as it is on the disk at the save (read under the
// folder's lock). A room whose grid is as it was loaded or last saved is
// not written at all: an editor that only passes through a room (a room
// move saves the room left) leaves it as another editor may have saved it.
void editor_save_room(EditorState& state);
// Puts the picture of every cell coded 1..18 at its cell with PSET; other
// cells are left as they are on the screen.
void editor_draw_room(Screen& screen, const EditorState& state);
// The frame of border01 tiles around the room area (the game's tile frame).
void editor_draw_frame(Screen& screen, const EditorState& state);

}  // namespace krz::editor
