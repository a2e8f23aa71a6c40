// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/room_likeness.h"

#include <algorithm>

#include "content/tools/room_carving.h"
#include "content/tools/slide_model.h"

namespace krz::content {

// Judges rooms by their cell codes alone: a key or the exit counts wherever it lies, and two walls
// match whatever their pictures.
bool holds_key_or_exit(const RoomGrid& grid) {
    return std::any_of(grid.cells.begin(), grid.cells.end(),
                       [](int code) { return key_pair_of_key(code) >= 0 || code == cell::exit_cell; });
}

int inner_floor_difference(const RoomGrid& a, const RoomGrid& b) {
    int differing = 0;
    // Cells count from 1, so this covers rows 2 to 8 and columns 2 to 11, 70 at most.
    for (int row = 2; row < room_rows; ++row)
        for (int column = 2; column < room_columns; ++column)
            differing += is_wall(a.at(row, column)) != is_wall(b.at(row, column));
    return differing;
}

}  // namespace krz::content
