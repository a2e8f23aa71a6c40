// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/room_store.h"

#include "editor/pictures.h"
#include "episode/frame.h"

namespace krz::editor {

namespace {

// The edge of the loaded room that takes the edge buffer.
Edge receiving_edge(Carry carry) {
    switch (carry) {
    case Carry::from_right: return Edge::east;
    case Carry::from_below: return Edge::south;
    case Carry::from_above: return Edge::north;
    case Carry::from_left:
    case Carry::none: break;
    }
    // A move from the left enters through the west side, so the east edge of the room left lands
    // here. Carry::none also ends here, but editor_load_room returns before asking.
    return Edge::west;
}

}  // namespace

int edge_length(Edge edge) { return edge == Edge::west || edge == Edge::east ? room_rows : room_columns; }

// For example, k = 3 on the south edge is row 9, column 3.
CellPlace edge_cell(Edge edge, int k) {
    switch (edge) {
    case Edge::west: return {k, 1};
    case Edge::east: return {k, room_columns};
    case Edge::north: return {1, k};
    case Edge::south: return {room_rows, k};
    }
    return {1, 1};
}

void editor_load_room(EditorState& state) {
    state.room_grid = read_room(level_file_name(state.episode), state.current_room);
    // The snapshot is taken before the carry, so carried cells that alter the grid count as
    // changes and the next save writes them.
    state.stored = EditorState::StoredRoom{state.current_room, state.room_grid};
    if (state.carry == Carry::none) return;
    const Edge edge = receiving_edge(state.carry);
    for (int k = 1; k <= edge_length(edge); ++k) {
        const std::int16_t code = state.edge_buffer[static_cast<std::size_t>(k - 1)];
        // A zero keeps the stored cell: the carry can add or replace a code but never empties one.
        if (code == 0) continue;
        const CellPlace place = edge_cell(edge, k);
        state.room_grid.at(place.row, place.column) = code;
    }
}

void editor_save_room(EditorState& state) {
    // The room number must match too, since two rooms can hold equal grids.
    if (state.stored && state.stored->room == state.current_room && state.stored->grid == state.room_grid) return;
    write_room(level_file_name(state.episode), state.current_room, state.room_grid);
    state.stored = EditorState::StoredRoom{state.current_room, state.room_grid};
}

void editor_draw_room(Screen& screen, const EditorState& state) {
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            const ImageStorage* picture = cell_picture(state.pictures, state.room_grid.at(row, column));
            // Empty cells erase nothing, so set_up_room_screen clears the screen first.
            if (picture != nullptr) put_image(screen, at(cell_x(column), cell_y(row)), *picture, Action::Pset);
        }
    }
}

void editor_draw_frame(Screen& screen, const EditorState& state) {
    // The tiles are put with XOR, so a second call without clearing would erase the frame.
    draw_tile_frame(screen, state.pictures[Picture::border01]);
}

}  // namespace krz::editor
