// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/room_styles.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace krz::content {

namespace {

constexpr int placeholder_wall = cell::wall_block_1;
constexpr int attempts = 300;

// The ring road: the cells just inside the border, rows 2 and 8, columns 2
// and 11. The openings meet its corners, where a tank driving round it
// stops, so from every opening it reaches every other; what lies inside the
// ring is the room's own.
constexpr int ring_top = 2, ring_bottom = room_rows - 1, ring_left = 2, ring_right = room_columns - 1;

bool inside_ring(int r, int c) { return r > ring_top && r < ring_bottom && c > ring_left && c < ring_right; }
bool inner_cell(int r, int c) { return r >= ring_top && r <= ring_bottom && c >= ring_left && c <= ring_right; }

void walled_round(RoomGrid& grid, bool open_inside) {
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c)
            grid.at(r, c) = static_cast<std::int16_t>(open_inside && inner_cell(r, c) ? cell::empty : placeholder_wall);
}

void wall_at(RoomGrid& grid, int r, int c) {
    if (inside_ring(r, c)) grid.at(r, c) = placeholder_wall;
}

void open_ports(RoomGrid& grid, const RoomPlan& plan) {
    for (int side = 0; side < 4; ++side) {
        const int at = plan.opening[static_cast<std::size_t>(side)];
        if (!at) continue;
        auto [r, c] = port_cell(side, at);
        grid.at(r, c) = cell::empty;
    }
}

void scatter_pillars(Rng& rng, RoomGrid& grid, int count) {
    for (int k = 0; k < count; ++k) {
        const int r = ring_top + 1 + rng.below(5), c = ring_left + 1 + rng.below(8);
        wall_at(grid, r, c);
        if (rng.chance(30)) rng.chance(50) ? wall_at(grid, r, c + 1) : wall_at(grid, r + 1, c);  // a short bar
    }
}

void halls(Rng& rng, RoomGrid& grid) {
    walled_round(grid, true);
    scatter_pillars(rng, grid, 2 + rng.below(7));
}

void pillars(Rng& rng, RoomGrid& grid) {
    walled_round(grid, true);
    const int shift = rng.below(2);
    const bool staggered = rng.chance(40);
    for (int r = 3; r <= 7; r += 2)
        for (int c = 3 + shift; c <= 10; c += 2) {
            const int column = staggered && r == 5 ? c + 1 - 2 * shift : c;
            if (!rng.chance(15)) wall_at(grid, r, column);
        }
}

// Chambers: walls across the inside, broken by a gate or two; the ring road
// passes through the gaps where they meet it.
void gates(Rng& rng, RoomGrid& grid) {
    walled_round(grid, true);
    const int wall_column = 5 + rng.below(4);
    const int gate = 3 + rng.below(5);
    for (int r = 3; r <= 7; ++r)
        if (r != gate || rng.chance(25)) wall_at(grid, r, wall_column);
    if (rng.chance(70)) {
        const bool west_side = rng.chance(50);
        const int from = west_side ? 3 : wall_column + 1, to = west_side ? wall_column - 1 : 10;
        const int second_gate = from + rng.below(to - from + 1);
        const int wall_row = 4 + rng.below(3);
        for (int c = from; c <= to; ++c)
            if (c != second_gate) wall_at(grid, wall_row, c);
    }
    scatter_pillars(rng, grid, rng.below(2));
}

void pieces(Rng& rng, RoomGrid& grid) {
    walled_round(grid, true);
    const int runs = 3 + rng.below(4);
    for (int k = 0; k < runs; ++k) {
        if (rng.chance(55)) {
            const int r = 3 + rng.below(5), c0 = 3 + rng.below(6), length = 2 + rng.below(4);
            for (int c = c0; c < c0 + length; ++c) wall_at(grid, r, c);
        } else {
            const int c = 3 + rng.below(8), r0 = 3 + rng.below(3), length = 2 + rng.below(3);
            for (int r = r0; r < r0 + length; ++r) wall_at(grid, r, c);
        }
    }
}

// Corridors: only the stretch of the ring road that joins the openings, and
// now and then a blind passage winding off it into the walls.
void corridors(Rng& rng, const RoomPlan& plan, RoomGrid& grid, bool whole_ring) {
    // The ring's sides in order round it: top, right, bottom, left. The
    // shortest run of them that a tank drives between all the openings, else
    // the whole ring.
    auto lay = [&](int first, int length) {
        walled_round(grid, false);
        for (int k = 0; k < length; ++k) {
            switch ((first + k) % 4) {
            case 0:
                for (int c = ring_left; c <= ring_right; ++c) grid.at(ring_top, c) = cell::empty;
                break;
            case 1:
                for (int r = ring_top; r <= ring_bottom; ++r) grid.at(r, ring_right) = cell::empty;
                break;
            case 2:
                for (int c = ring_left; c <= ring_right; ++c) grid.at(ring_bottom, c) = cell::empty;
                break;
            default:
                for (int r = ring_top; r <= ring_bottom; ++r) grid.at(r, ring_left) = cell::empty;
                break;
            }
        }
        open_ports(grid, plan);
    };
    bool laid = false;
    for (int length = 1; length <= 3 && !whole_ring && !laid; ++length) {
        const int offset = rng.below(4);
        for (int k = 0; k < 4 && !laid; ++k) {
            lay((offset + k) % 4, length);
            laid = room_navigable(grid, plan, false, {}, false);
        }
    }
    if (!laid) lay(0, 4);
    // Blind passages: short winding walks off the road into the walls.
    const int passages = rng.chance(30) ? 1 : 0;
    for (int k = 0; k < passages; ++k) {
        int r = 0, c = 0;
        for (int tries = 0; tries < 20; ++tries) {
            r = ring_top + rng.below(ring_bottom - ring_top + 1), c = ring_left + rng.below(ring_right - ring_left + 1);
            if (grid.at(r, c) == cell::empty &&
                (r == ring_top || r == ring_bottom || c == ring_left || c == ring_right))
                break;
        }
        if (grid.at(r, c) != cell::empty) continue;
        for (int step = 0, length = 3 + rng.below(5); step < length; ++step) {
            static constexpr int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
            const int d = rng.below(4);
            const int nr = r + dr[d], nc = c + dc[d];
            if (!inside_ring(nr, nc) || grid.at(nr, nc) == cell::empty) continue;
            // Never a hall: no 2 x 2 of floor.
            bool square = false;
            for (int sr : {-1, 0})
                for (int sc : {-1, 0}) {
                    int open = 0;
                    for (int a = 0; a < 2; ++a)
                        for (int b = 0; b < 2; ++b) {
                            const int qr = nr + sr + a, qc = nc + sc + b;
                            open += (qr == nr && qc == nc) || grid.at(qr, qc) == cell::empty;
                        }
                    square = square || open == 4;
                }
            if (square) continue;
            grid.at(nr, nc) = cell::empty;
            r = nr, c = nc;
        }
    }
}

// The region's pictures: its frame block round the room and where walls
// meet, wall pieces where a wall runs between floor (and every run of the
// pieces style), its inner block for pillars standing alone.
void dress(RoomGrid& grid, Style style, const Region& region) {
    const int hpiece = region.second_pieces ? cell::hwall02 : cell::hwall01;
    const int vpiece = region.second_pieces ? cell::vwall02 : cell::vwall01;
    const RoomGrid before = grid;
    auto wall = [&](int r, int c) {
        return r < 1 || r > room_rows || c < 1 || c > room_columns || is_wall(before.at(r, c));
    };
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c) {
            if (!wall(r, c)) continue;
            const bool across = wall(r, c - 1) && wall(r, c + 1), down = wall(r - 1, c) && wall(r + 1, c);
            const bool floor_above_below = !wall(r - 1, c) && !wall(r + 1, c),
                       floor_beside = !wall(r, c - 1) && !wall(r, c + 1);
            int code = region.frame_block;
            if (!inner_cell(r, c)) {
                // The border keeps the frame; a frame of wall pieces stands upright down the sides.
                const bool side = (c == 1 || c == room_columns) && r > 1 && r < room_rows;
                if (side && (code == cell::hwall01 || code == cell::hwall02)) code += 1;
            } else if (style == Style::pieces && (wall(r, c - 1) || wall(r, c + 1)) && floor_above_below) {
                code = hpiece;
            } else if (style == Style::pieces && (wall(r - 1, c) || wall(r + 1, c)) && floor_beside) {
                code = vpiece;
            } else if (across && floor_above_below) {
                code = hpiece;
            } else if (down && floor_beside) {
                code = vpiece;
            } else if (floor_above_below && floor_beside) {
                code = region.inner_block;
            }
            grid.at(r, c) = static_cast<std::int16_t>(code);
        }
}

}  // namespace

int open_cells(const RoomGrid& grid) {
    int open = 0;
    for (auto code : grid.cells) open += !is_wall(code);
    return open;
}

bool is_middle(int side, int at) {
    const bool across_rows = side == west || side == east;
    return at && at != 2 && at != (across_rows ? ring_bottom : ring_right);
}

bool has_middle(const RoomPlan& plan) {
    for (int side = 0; side < 4; ++side)
        if (is_middle(side, plan.opening[static_cast<std::size_t>(side)])) return true;
    return false;
}

// An opening in the middle of an edge is driven to from the ring road: a wall
// across the ring beside it, on one side or the other, stops a tank driving
// round there, in line with the opening; driving on from there crosses the room.
void guide_to_middles(Rng& rng, RoomGrid& grid, const RoomPlan& plan) {
    for (int side = 0; side < 4; ++side) {
        const int at = plan.opening[static_cast<std::size_t>(side)];
        const bool across_rows = side == west || side == east;
        if (!is_middle(side, at)) continue;
        const int beside = at + (rng.chance(50) ? 1 : -1);
        if (across_rows)
            grid.at(beside, side == west ? ring_left : ring_right) = placeholder_wall;
        else
            grid.at(side == north ? ring_top : ring_bottom, beside) = placeholder_wall;
    }
}

std::optional<RoomGrid> carve_in_style(Rng& rng, Style style, const RoomPlan& plan, const Region& region) {
    RoomGrid grid;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        switch (style) {
        case Style::halls: halls(rng, grid); break;
        case Style::pillars: pillars(rng, grid); break;
        case Style::gates: gates(rng, grid); break;
        case Style::pieces: pieces(rng, grid); break;
        case Style::corridors: corridors(rng, plan, grid, attempt >= attempts / 2); break;
        }
        guide_to_middles(rng, grid, plan);
        open_ports(grid, plan);
        // A lane room keeps its style's look on either side of the straight drive across it.
        for (auto [r, c] : lane_cells(plan)) grid.at(r, c) = cell::empty;
        // A wall across the ring may leave a stop that no opening is driven to from.
        if (!room_navigable(grid, plan, false, {}, has_middle(plan))) continue;
        if (plan.door_side >= 0) {
            // In the ring's corner, one cell in from the opening: a tank that
            // crosses the edge lands on the opening's floor and opens the door
            // from there (landing on a door's own cell, it would stick).
            auto [r, c] = port_cell(plan.door_side, plan.opening[static_cast<std::size_t>(plan.door_side)]);
            grid.at(std::clamp(r, ring_top, ring_bottom), std::clamp(c, ring_left, ring_right)) =
                static_cast<std::int16_t>(plan.door_code);
        }
        dress(grid, style, region);
        return grid;
    }
    return std::nullopt;
}

}  // namespace krz::content
