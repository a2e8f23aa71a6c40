// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/room_carving.h"

#include <algorithm>
#include <queue>
#include <set>
#include <utility>

#include "content/tools/slide_model.h"

namespace krz::content {

// The border cell of an opening.
std::pair<int, int> port_cell(int side, int at) {
    // For west and east `at` is a row, for north and south a column: east at 5 gives {5,
    // room_columns}.
    switch (side) {
    case west: return {at, 1};
    case east: return {at, room_columns};
    case north: return {1, at};
    default: return {room_rows, at};
    }
}

// Relies on the codes from wall_block_2 to vwall02 being consecutive and all walls. Anything else,
// doors and keys included, counts as open.
bool is_wall(int code) { return code == cell::wall_block_1 || (code >= cell::wall_block_2 && code <= cell::vwall02); }

int lane_side(const RoomPlan& plan) {
    int openings = 0;
    for (int at : plan.opening) openings += at != 0;
    if (openings != 2) return -1;
    // East and south suffice, as either facing pair contains one of them. The non-zero test keeps
    // two closed sides from matching as 0 == 0: openings {5, 0, 5, 0} pass the count of two but
    // end at -1.
    for (int side : {east, south})
        if (plan.opening[static_cast<std::size_t>(side)] &&
            plan.opening[static_cast<std::size_t>(side)] == plan.opening[static_cast<std::size_t>(opposite(side))])
            return side;
    return -1;
}

std::vector<std::pair<int, int>> lane_cells(const RoomPlan& plan) {
    std::vector<std::pair<int, int>> cells;
    const int side = lane_side(plan);
    if (side < 0) return cells;
    const int at = plan.opening[static_cast<std::size_t>(side)];
    if (side == east)
        for (int c = 1; c <= room_columns; ++c) cells.push_back({at, c});
    else
        for (int r = 1; r <= room_rows; ++r) cells.push_back({r, at});
    return cells;
}

bool room_navigable(const RoomGrid& grid, const RoomPlan& plan, bool start,
                    const std::vector<std::pair<int, int>>& must_reach, bool stops_checked) {
    if (!start && lane_side(plan) >= 0 && must_reach.empty()) {
        // Floor all the way, with no door, key or exit on it, and one cell wide at
        // each end; a lane with stops on its line is driven as any other room.
        const auto cells = lane_cells(plan);
        const bool clear = std::all_of(cells.begin(), cells.end(), [&](std::pair<int, int> at) {
            return grid.at(at.first, at.second) == cell::empty;
        });
        // The two ends of the lane account for two open border cells. A third means a wider mouth
        // or another gap, and the room then goes through the full search below.
        int open_border = 0;
        for (int r = 1; r <= room_rows; ++r)
            for (int c = 1; c <= room_columns; ++c)
                open_border += (r == 1 || r == room_rows || c == 1 || c == room_columns) && !is_wall(grid.at(r, c));
        if (clear && open_border == 2) return true;
    }
    auto open = [&](int r, int c) { return !is_wall(grid.at(r, c)); };
    auto inside = [](int r, int c) { return r >= 1 && r <= room_rows && c >= 1 && c <= room_columns; };
    auto index = [](int r, int c) { return static_cast<std::size_t>((r - 1) * room_columns + c - 1); };
    // Slot 0 is a filler, so that 0 can mean "no forced direction"; slots 1 to 4 must agree with
    // the values of up, down, left and right used in `inward`.
    static constexpr int dr[5] = {0, -1, 1, 0, 0}, dc[5] = {0, 0, 0, -1, 1};
    struct Reach {
        // `stop` marks cells where the tank comes to rest, `passed` also those it merely drives
        // over.
        std::array<bool, records_per_room> stop{}, passed{};
        std::set<int> left_by;  // the border cells the tank drove out over
    };
    // Every drive from (r, c), the first one in `forced` unless it is 0.
    auto explore = [&](int r0, int c0, int forced0) {
        Reach reach;
        // A breadth-first search over resting cells: from each one the tank slides in the allowed
        // directions, and a new resting cell joins the queue with all four directions free.
        std::queue<std::pair<std::pair<int, int>, int>> todo;
        todo.push({{r0, c0}, forced0});
        // The start is passed but not yet a stop. If a drive ends here later, or the forced one is
        // blocked at once, the cell is queued again without a forced direction.
        reach.passed[index(r0, c0)] = true;
        while (!todo.empty()) {
            auto [at, forced] = todo.front();
            todo.pop();
            for (int d = 1; d <= 4; ++d) {
                if (forced && d != forced) continue;
                int r = at.first, c = at.second;
                bool out = false;
                for (;;) {
                    const int nr = r + dr[d], nc = c + dc[d];
                    if (!inside(nr, nc)) {
                        // Row and column packed into one number, row 5 and column 12 giving 512;
                        // all_ports_left must build its key the same way.
                        reach.left_by.insert(r * 100 + c);
                        out = true;
                        break;
                    }
                    if (!open(nr, nc)) break;
                    r = nr, c = nc;
                    reach.passed[index(r, c)] = true;
                    // The exit ends the drive, and the test after the loop keeps it from becoming
                    // a stop, so nothing is explored onward from it.
                    if (grid.at(r, c) == cell::exit_cell) break;
                }
                // Skipping known stops is what ends the search: a cell is queued as a stop at most
                // once.
                if (out || grid.at(r, c) == cell::exit_cell || reach.stop[index(r, c)]) continue;
                reach.stop[index(r, c)] = true;
                todo.push({{r, c}, 0});
            }
        }
        return reach;
    };
    // An opening two or three cells wide is one way out: the open border cells side by side with its cell.
    auto mouth = [&](int side) {
        const int at = plan.opening[static_cast<std::size_t>(side)];
        const int length = side == west || side == east ? room_rows : room_columns;
        auto open_at = [&](int k) {
            auto [r, c] = port_cell(side, k);
            // The range test comes before open(), so the scan along the edge does not read outside
            // the grid.
            return k >= 1 && k <= length && open(r, c);
        };
        // Widens from the planned cell in both directions: at 5 with 4 and 6 also open gives cells
        // 4 to 6.
        int first = at, last = at;
        while (open_at(first - 1)) --first;
        while (open_at(last + 1)) ++last;
        std::vector<std::pair<int, int>> cells;
        for (int k = first; k <= last; ++k) cells.push_back(port_cell(side, k));
        return cells;
    };
    auto all_ports_left = [&](const Reach& reach) {
        for (int side = 0; side < 4; ++side) {
            if (!plan.opening[static_cast<std::size_t>(side)]) continue;
            const auto cells = mouth(side);
            // Leaving over any one cell of the mouth is enough for that opening.
            if (std::none_of(cells.begin(), cells.end(), [&](std::pair<int, int> at) {
                    return reach.left_by.count(at.first * 100 + at.second) != 0;
                }))
                return false;
        }
        return true;
    };
    // Indexed by Side: a tank coming in from the west drives right, from the north down.
    static constexpr int inward[4] = {right, left, down, up};
    std::vector<Reach> entries;
    for (int side = 0; side < 4; ++side) {
        if (!plan.opening[static_cast<std::size_t>(side)]) continue;
        // The cells of a wide mouth are explored separately, because the cell of entry decides
        // which line the tank slides along.
        for (auto [r, c] : mouth(side)) entries.push_back(explore(r, c, inward[side]));
    }
    if (start) entries.push_back(explore(2, 2, 0));
    std::array<bool, records_per_room> stops{};
    for (const Reach& reach : entries) {
        // Judged entry by entry: what one entry reaches cannot make up for what another misses. A
        // must_reach cell need only be driven over, not stopped on.
        if (!all_ports_left(reach)) return false;
        for (auto [r, c] : must_reach)
            if (!reach.passed[index(r, c)]) return false;
        for (std::size_t i = 0; i < stops.size(); ++i) stops[i] = stops[i] || reach.stop[i];
    }
    if (!stops_checked) return true;
    // No trap: wherever the tank can stand, it can still drive out of every opening.
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c)
            if (stops[index(r, c)] && !all_ports_left(explore(r, c, 0))) return false;
    return true;
}

int neighbour(int room, int side) {
    switch (side) {
    case west: return west_of(room);
    case east: return east_of(room);
    case north: return north_of(room);
    default: return south_of(room);
    }
}

// Flips the lowest bit, which swaps 0 with 1 and 2 with 3, so Side must keep its facing pairs
// numbered that way.
int opposite(int side) { return side ^ 1; }

bool orb_start_clear(const RoomGrid& grid, int row, int column) {
    // Border cells are refused first, so the four neighbour reads stay inside the grid. The cell
    // itself is not tested here; place_orb does that.
    if (row < 2 || row >= room_rows || column < 2 || column >= room_columns) return false;
    return grid.at(row - 1, column) == cell::empty && grid.at(row + 1, column) == cell::empty &&
           grid.at(row, column - 1) == cell::empty && grid.at(row, column + 1) == cell::empty;
}

bool place_orb(RoomGrid& grid, Rng& rng) {
    std::vector<std::pair<int, int>> spots;
    for (int r = 2; r < room_rows; ++r)
        for (int c = 3; c < room_columns; ++c)
            if (grid.at(r, c) == cell::empty && orb_start_clear(grid, r, c)) spots.push_back({r, c});
    // Must come before the draw, since below(0) would divide by zero. The grid and the generator
    // are then left unchanged.
    if (spots.empty()) return false;
    auto [r, c] = spots[static_cast<std::size_t>(rng.below(static_cast<int>(spots.size())))];
    grid.at(r, c) = cell::orb_start;
    return true;
}

}  // namespace krz::content
