// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level map view of an episode: every room as a block of small marks, one
// a cell, its size and colour telling the cell's code. The editor draws the
// view; the content tools draw the same overview of an episode for authors.

#include <array>
#include <cstddef>

#include "episode/level_file.h"

namespace krz {

// One mark: its size beyond the cell's corner and its colour.
struct CellMark {
    int dx;
    int dy;
    int colour;
};

// Index = cell code 0..18.
inline constexpr std::array<CellMark, cell::highest + 1> cell_marks{{
    {5, 5, 0},  {5, 5, 7},  {5, 5, 10}, {5, 5, 11}, {5, 5, 13}, {5, 5, 14}, {3, 3, 13},
    {3, 3, 10}, {3, 3, 11}, {3, 3, 14}, {3, 3, 15}, {5, 5, 1},  {5, 5, 4},  {5, 5, 8},
    {7, 1, 6},  {1, 7, 6},  {7, 1, 9},  {1, 7, 9},  {5, 5, 6},
}};
inline constexpr CellMark unknown_code_mark{5, 5, 12};

constexpr CellMark cell_mark(int code) {
    if (code < 0 || code > cell::highest) return unknown_code_mark;
    return cell_marks[static_cast<std::size_t>(code)];
}

// The layout: rooms 63 pixels apart across and 48 down, marks 5 apart.
inline constexpr int map_pitch_x = 63;
inline constexpr int map_pitch_y = 48;
inline constexpr int mark_pitch = 5;

}  // namespace krz
