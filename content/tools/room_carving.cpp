#include "content/tools/room_carving.h"

#include "content/tools/slide_model.h"

#include <queue>
#include <set>
#include <utility>

namespace krz::content {

namespace {

// The border cell of an opening.
std::pair<int, int> port_cell(int side, int at) {
    switch (side) {
    case west: return {at, 1};
    case east: return {at, room_columns};
    case north: return {1, at};
    default: return {room_rows, at};
    }
}

bool is_wall(int code) { return code == cell::wall_block_1 || (code >= cell::wall_block_2 && code <= cell::vwall02); }

// Room-local check: driving from wall to wall, entering at every opening (and
// from the start cell in the start room), every opening and every cell in
// `must_reach` is reached.
bool room_navigable(const RoomGrid& grid, const RoomPlan& plan, bool start, const std::vector<std::pair<int, int>>& must_reach) {
    auto open = [&](int r, int c) { return !is_wall(grid.at(r, c)); };
    auto inside = [](int r, int c) { return r >= 1 && r <= room_rows && c >= 1 && c <= room_columns; };
    auto index = [](int r, int c) { return static_cast<std::size_t>((r - 1) * room_columns + c - 1); };
    static constexpr int dr[5] = {0, -1, 1, 0, 0}, dc[5] = {0, 0, 0, -1, 1};
    struct Reach {
        std::array<bool, records_per_room> stop{}, passed{};
        std::set<int> left_by;  // the border cells the tank drove out over
    };
    // Every drive from (r, c), the first one in `forced` unless it is 0.
    auto explore = [&](int r0, int c0, int forced0) {
        Reach reach;
        std::queue<std::pair<std::pair<int, int>, int>> todo;
        todo.push({{r0, c0}, forced0});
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
                        reach.left_by.insert(r * 100 + c);
                        out = true;
                        break;
                    }
                    if (!open(nr, nc)) break;
                    r = nr, c = nc;
                    reach.passed[index(r, c)] = true;
                    if (grid.at(r, c) == cell::exit_cell) break;
                }
                if (out || grid.at(r, c) == cell::exit_cell || reach.stop[index(r, c)]) continue;
                reach.stop[index(r, c)] = true;
                todo.push({{r, c}, 0});
            }
        }
        return reach;
    };
    auto all_ports_left = [&](const Reach& reach) {
        for (int side = 0; side < 4; ++side) {
            if (!plan.opening[static_cast<std::size_t>(side)]) continue;
            auto [r, c] = port_cell(side, plan.opening[static_cast<std::size_t>(side)]);
            if (!reach.left_by.count(r * 100 + c)) return false;
        }
        return true;
    };
    static constexpr int inward[4] = {right, left, down, up};
    std::vector<Reach> entries;
    for (int side = 0; side < 4; ++side) {
        if (!plan.opening[static_cast<std::size_t>(side)]) continue;
        auto [r, c] = port_cell(side, plan.opening[static_cast<std::size_t>(side)]);
        entries.push_back(explore(r, c, inward[side]));
    }
    if (start) entries.push_back(explore(2, 2, 0));
    std::array<bool, records_per_room> stops{};
    for (const Reach& reach : entries) {
        if (!all_ports_left(reach)) return false;
        for (auto [r, c] : must_reach)
            if (!reach.passed[index(r, c)]) return false;
        for (std::size_t i = 0; i < stops.size(); ++i) stops[i] = stops[i] || reach.stop[i];
    }
    // No trap: wherever the tank can stand, it can still drive out of every opening.
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c)
            if (stops[index(r, c)] && !all_ports_left(explore(r, c, 0))) return false;
    return true;
}

// Walls get their pictures: pieces where a wall runs between open cells,
// the room's block elsewhere, the frame of the room in the episode's first block.
void dress_walls(RoomGrid& grid, Rng& rng, const RoomStyle& style) {
    const int block = style.blocks[static_cast<std::size_t>(rng.below(4))];
    const bool second_pieces = rng.chance(50);
    const int hpiece = second_pieces ? cell::hwall02 : cell::hwall01;
    const int vpiece = second_pieces ? cell::vwall02 : cell::vwall01;
    const RoomGrid before = grid;
    auto wall = [&](int r, int c) {
        return r < 1 || r > room_rows || c < 1 || c > room_columns || is_wall(before.at(r, c));
    };
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c) {
            if (!wall(r, c)) continue;
            const bool border = r == 1 || r == room_rows || c == 1 || c == room_columns;
            if (border) {
                grid.at(r, c) = static_cast<std::int16_t>(style.blocks[0]);
            } else if (wall(r, c - 1) && wall(r, c + 1) && !wall(r - 1, c) && !wall(r + 1, c)) {
                grid.at(r, c) = static_cast<std::int16_t>(hpiece);
            } else if (wall(r - 1, c) && wall(r + 1, c) && !wall(r, c - 1) && !wall(r, c + 1)) {
                grid.at(r, c) = static_cast<std::int16_t>(vpiece);
            } else {
                grid.at(r, c) = static_cast<std::int16_t>(block);
            }
        }
}

// Nodes of a room's maze lie at odd rows 3, 5, 7 and odd columns 3, 5, 7, 9;
// openings meet them (column 10 and 11 lie between column 9 and the east edge).
constexpr int node_rows = 3, node_columns = 4;
int node_row(int i) { return 2 * i + 3; }
int node_column(int j) { return 2 * j + 3; }

// One try at a room: a random tree over the nodes with a few loops, or (ring)
// the nodes round the edge joined in a ring; then a pocket for a key or the
// exit, the openings, and the check that the tank can drive it.
bool try_room(Rng& rng, const RoomPlan& plan, const RoomStyle& style, bool ring, bool start, RoomGrid& grid) {
    for (auto& code : grid.cells) code = cell::wall_block_1;
    // In the start room the sign's walled alcove takes the nodes of rows 3 and 5
    // east of column 3.
    auto masked = [&](int i, int j) { return start && i < 2 && j > 0; };
    auto carve_link = [&](int i, int j, int ni, int nj) {
        grid.at(node_row(i), node_column(j)) = cell::empty;
        grid.at(node_row(ni), node_column(nj)) = cell::empty;
        grid.at((node_row(i) + node_row(ni)) / 2, (node_column(j) + node_column(nj)) / 2) = cell::empty;
    };
    if (ring) {
        for (int j = 0; j + 1 < node_columns; ++j) carve_link(0, j, 0, j + 1), carve_link(node_rows - 1, j, node_rows - 1, j + 1);
        for (int i = 0; i + 1 < node_rows; ++i) carve_link(i, 0, i + 1, 0), carve_link(i, node_columns - 1, i + 1, node_columns - 1);
        if (rng.chance(40)) carve_link(1, 1, 1, 2);  // an island with a pillar hall inside
    } else {
        std::array<bool, node_rows * node_columns> seen{};
        std::vector<std::pair<int, int>> stack{{start ? 2 : rng.below(node_rows), start ? 0 : rng.below(node_columns)}};
        seen[static_cast<std::size_t>(stack[0].first * node_columns + stack[0].second)] = true;
        grid.at(node_row(stack[0].first), node_column(stack[0].second)) = cell::empty;
        while (!stack.empty()) {
            auto [i, j] = stack.back();
            std::vector<std::pair<int, int>> next;
            for (auto [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int ni = i + di, nj = j + dj;
                if (ni >= 0 && ni < node_rows && nj >= 0 && nj < node_columns && !seen[static_cast<std::size_t>(ni * node_columns + nj)] &&
                    !masked(ni, nj))
                    next.push_back({ni, nj});
            }
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            auto [ni, nj] = next[static_cast<std::size_t>(rng.below(static_cast<int>(next.size())))];
            seen[static_cast<std::size_t>(ni * node_columns + nj)] = true;
            carve_link(i, j, ni, nj);
            stack.push_back({ni, nj});
        }
        const int loops = rng.below(3);
        for (int k = 0; k < loops; ++k) {
            if (rng.chance(50)) {
                const int i = rng.below(node_rows), j = rng.below(node_columns - 1);
                carve_link(i, j, i, j + 1);
            } else {
                const int i = rng.below(node_rows - 1), j = rng.below(node_columns);
                carve_link(i, j, i + 1, j);
            }
        }
        if (rng.chance(style.chamber_chance)) {
            // Four nodes round an even cell become an open hall of 3 x 3.
            const int r = 2 * rng.below(node_rows - 1) + 4, c = 2 * rng.below(node_columns - 1) + 4;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) grid.at(r + dr, c + dc) = cell::empty;
        }
    }
    for (int side = 0; side < 4; ++side) {
        const int at = plan.opening[static_cast<std::size_t>(side)];
        if (!at) continue;
        auto [r, c] = port_cell(side, at);
        for (;;) {  // from the edge inwards to the first node
            grid.at(r, c) = cell::empty;
            if ((r % 2) && (c % 2) && r >= 3 && r <= 7 && c >= 3 && c <= 9) break;
            r += side == north ? 1 : side == south ? -1 : 0;
            c += side == west ? 1 : side == east ? -1 : 0;
        }
    }
    if (start) {
        for (int r = 3; r <= 6; ++r)
            for (int c = 4; c <= 11; ++c) grid.at(r, c) = (r >= 4 && r <= 5 && c >= 5 && c <= 10) ? cell::empty : cell::wall_block_1;
        for (int c = 2; c <= 3; ++c) grid.at(2, c) = cell::empty;  // the tank starts at row 2, column 2
        if (rng.chance(50))
            for (int c = 4; c <= 11; ++c) grid.at(2, c) = cell::empty;
    }
    std::vector<std::pair<int, int>> must_reach;
    std::pair<int, int> spot{0, 0};
    if (plan.key_code || plan.exit) {
        // A pocket off a node, one cell out into the walls round the maze.
        std::vector<std::pair<int, int>> pockets;
        for (int i = 0; i < node_rows; ++i)
            for (int j = 0; j < node_columns; ++j) {
                const int r = node_row(i), c = node_column(j);
                if (grid.at(r, c) != cell::empty) continue;
                if (r == 3 && grid.at(2, c) != cell::empty) pockets.push_back({2, c});
                if (r == 7 && grid.at(8, c) != cell::empty) pockets.push_back({8, c});
                if (c == 3 && grid.at(r, 2) != cell::empty) pockets.push_back({r, 2});
                if (c == 9 && grid.at(r, 10) != cell::empty) pockets.push_back({r, 10});
            }
        if (pockets.empty()) return false;
        spot = pockets[static_cast<std::size_t>(rng.below(static_cast<int>(pockets.size())))];
        grid.at(spot.first, spot.second) = plan.exit ? cell::exit_cell : cell::empty;
        must_reach.push_back(spot);
    }
    if (!room_navigable(grid, plan, start, must_reach)) return false;
    if (plan.key_code) grid.at(spot.first, spot.second) = static_cast<std::int16_t>(plan.key_code);
    return true;
}

}  // namespace

int neighbour(int room, int side) {
    switch (side) {
    case west: return west_of(room);
    case east: return east_of(room);
    case north: return north_of(room);
    default: return south_of(room);
    }
}

int opposite(int side) { return side ^ 1; }

// Carves a room, or gives nothing when its openings defeat every try.
std::optional<RoomGrid> carve_room(Rng& rng, const RoomPlan& plan, const RoomStyle& style, int room) {
    RoomGrid grid;
    const bool start = room == start_room;
    bool carved = false;
    for (int attempt = 0; attempt < 400 && !carved; ++attempt)
        carved = try_room(rng, plan, style, !start && attempt >= 300, start, grid);
    if (!carved) return std::nullopt;
    if (plan.door_side >= 0) {
        auto [r, c] = port_cell(plan.door_side, plan.opening[static_cast<std::size_t>(plan.door_side)]);
        grid.at(r, c) = static_cast<std::int16_t>(plan.door_code);
    }
    dress_walls(grid, rng, style);
    return grid;
}

// An opening's place: a row 3, 5 or 7 on the west and east edges, a column 3,
// 5, 7 or 9 on the north and south edges; the corners of the maze come first.
int opening_place(Rng& rng, int side) {
    static constexpr int rows[] = {3, 7, 3, 7, 5}, columns[] = {3, 9, 3, 9, 5, 7};
    return side == east || side == west ? rows[rng.below(5)] : columns[rng.below(6)];
}

void place_orb(RoomGrid& grid, Rng& rng) {
    std::vector<std::pair<int, int>> spots;
    for (int r = 2; r < room_rows; ++r)
        for (int c = 3; c < room_columns; ++c) {
            if (grid.at(r, c) != cell::empty) continue;
            const int ways = (grid.at(r - 1, c) == 0) + (grid.at(r + 1, c) == 0) + (grid.at(r, c - 1) == 0) + (grid.at(r, c + 1) == 0);
            if (ways >= 2) spots.push_back({r, c});
        }
    if (spots.empty()) return;
    auto [r, c] = spots[static_cast<std::size_t>(rng.below(static_cast<int>(spots.size())))];
    grid.at(r, c) = cell::orb_start;
}

}  // namespace krz::content
