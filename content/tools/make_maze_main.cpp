// make_maze EPISODE OUT.txt
//
// The authoring tool that laid out the episodes' first drafts: a labyrinth of
// the 100 rooms of the map, every room carved so that a tank driving from
// wall to wall reaches all of its openings, the exit far from the start room,
// doors on the way to it with each key in the part of the labyrinth before
// its door, and orbs in many rooms. Its output is the episode's level source;
// rooms may be edited by hand (or in the editor) afterwards.

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "content/tools/level_text.h"
#include "content/tools/solver.h"

namespace {

using namespace krz;
using namespace krz::content;

// A small generator of our own, so the same seed gives the same labyrinth everywhere.
struct Rng {
    std::uint64_t state;
    std::uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }
};

struct EpisodePlan {
    int seed;
    int doors;          // doors on the way to the exit
    int loops;          // extra connections between rooms of one part
    int chamber_chance; // percent of rooms with an open chamber
    int orb_chance;     // percent of rooms off the route with an orb
    std::array<int, 4> blocks;  // wall block codes the rooms choose from
};

constexpr EpisodePlan plans[3] = {
    {1101, 3, 10, 30, 55, {cell::wall_block_1, cell::wall_block_1, cell::wall_block_2, cell::wall_block_4}},
    {2202, 4, 14, 40, 60, {cell::wall_block_3, cell::wall_block_1, cell::wall_block_3, cell::wall_block_4}},
    {3307, 4, 16, 50, 65, {cell::wall_block_4, cell::wall_block_2, cell::wall_block_4, cell::wall_block_3}},
};

enum Side { west = 0, east = 1, north = 2, south = 3 };

struct RoomPlan {
    std::array<int, 4> opening{};  // row (west, east) or column (north, south); 0 = closed
    int door_side = -1, door_code = 0;
    int key_code = 0;
    bool exit = false;
};

int neighbour(int room, int side) {
    switch (side) {
    case west: return west_of(room);
    case east: return east_of(room);
    case north: return north_of(room);
    default: return south_of(room);
    }
}
int opposite(int side) { return side ^ 1; }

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
void dress_walls(RoomGrid& grid, Rng& rng, const EpisodePlan& plan) {
    const int block = plan.blocks[static_cast<std::size_t>(rng.below(4))];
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
                grid.at(r, c) = static_cast<std::int16_t>(plan.blocks[0]);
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
bool try_room(Rng& rng, const RoomPlan& plan, const EpisodePlan& episode, bool ring, bool start, RoomGrid& grid) {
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
        if (rng.chance(episode.chamber_chance)) {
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

// Carves a room, or gives nothing when its openings defeat every try.
std::optional<RoomGrid> carve_room(Rng& rng, const RoomPlan& plan, const EpisodePlan& episode, int room) {
    RoomGrid grid;
    const bool start = room == start_room;
    bool carved = false;
    for (int attempt = 0; attempt < 400 && !carved; ++attempt)
        carved = try_room(rng, plan, episode, !start && attempt >= 300, start, grid);
    if (!carved) return std::nullopt;
    if (plan.door_side >= 0) {
        auto [r, c] = port_cell(plan.door_side, plan.opening[static_cast<std::size_t>(plan.door_side)]);
        grid.at(r, c) = static_cast<std::int16_t>(plan.door_code);
    }
    dress_walls(grid, rng, episode);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_maze EPISODE OUT.txt\n";
        return 2;
    }
    const int episode = std::atoi(argv[1]);
    if (episode < 1 || episode > 3) return 2;
    const EpisodePlan& plan = plans[episode - 1];
    Rng rng{static_cast<std::uint64_t>(plan.seed)};

    // The map: a growing tree from the start room.
    std::array<std::array<bool, 4>, room_count + 1> link{};
    std::vector<int> parent(room_count + 1, 0), depth(room_count + 1, -1);
    std::vector<int> frontier{start_room};
    depth[start_room] = 0;
    while (!frontier.empty()) {
        const std::size_t pick = rng.chance(60) ? frontier.size() - 1 : static_cast<std::size_t>(rng.below(static_cast<int>(frontier.size())));
        const int room = frontier[pick];
        std::vector<int> sides;
        for (int side = 0; side < 4; ++side)
            if (neighbour(room, side) && depth[neighbour(room, side)] < 0) sides.push_back(side);
        // The start room, with its sign, has room for two ways out.
        const bool start_full = room == start_room && std::count(link[room].begin(), link[room].end(), true) >= 2;
        if (sides.empty() || start_full) {
            frontier.erase(frontier.begin() + static_cast<long>(pick));
            continue;
        }
        const int side = sides[static_cast<std::size_t>(rng.below(static_cast<int>(sides.size())))];
        const int next = neighbour(room, side);
        link[room][static_cast<std::size_t>(side)] = link[next][static_cast<std::size_t>(opposite(side))] = true;
        parent[next] = room;
        depth[next] = depth[room] + 1;
        frontier.push_back(next);
    }
    int exit_room = start_room;
    for (int room = 1; room <= room_count; ++room)
        if (depth[room] > depth[exit_room]) exit_room = room;
    std::vector<int> path;  // from the exit back to the start
    for (int room = exit_room; room; room = parent[room]) path.push_back(room);
    std::reverse(path.begin(), path.end());

    // Doors along the path split the tree into parts; part 0 holds the start.
    std::vector<int> part(room_count + 1, 0);
    std::vector<std::pair<int, int>> door_edges;  // (room before, room after)
    for (int k = 1; k <= plan.doors; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * (path.size() - 1) / static_cast<std::size_t>(plan.doors + 1);
        door_edges.push_back({path[at], path[at + 1]});
    }
    for (int room = 1; room <= room_count; ++room) {
        // The part of a room: the number of door edges on its way to the start.
        for (int r = room; parent[r]; r = parent[r])
            for (const auto& edge : door_edges)
                if (edge.first == parent[r] && edge.second == r) ++part[room];
    }
    // Loops inside a part.
    for (int tries = 0, added = 0; added < plan.loops && tries < 10000; ++tries) {
        const int room = 1 + rng.below(room_count);
        const int side = rng.below(4);
        const int next = neighbour(room, side);
        if (!next || link[room][static_cast<std::size_t>(side)] || part[room] != part[next] || room == start_room || next == start_room) continue;
        link[room][static_cast<std::size_t>(side)] = link[next][static_cast<std::size_t>(opposite(side))] = true;
        ++added;
    }

    std::vector<RoomPlan> rooms(room_count + 1);
    for (int room = 1; room <= room_count; ++room)
        for (int side : {east, south}) {
            const int next = neighbour(room, side);
            if (!next || !link[room][static_cast<std::size_t>(side)]) continue;
            const int at = opening_place(rng, side);
            rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)] = at;
            rooms[static_cast<std::size_t>(next)].opening[static_cast<std::size_t>(opposite(side))] = at;
        }

    // Door colours in a shuffled order; each key in the part before its door,
    // in the room of that part farthest from where the part begins.
    std::vector<int> pairs{0, 1, 2, 3};
    rng.shuffle(pairs);
    static constexpr int door_codes[4] = {cell::door_g, cell::door_m, cell::door_p, cell::door_y};
    static constexpr int key_codes[4] = {cell::key02, cell::key03, cell::key01, cell::key04};
    for (int k = 0; k < plan.doors; ++k) {
        const int pair = pairs[static_cast<std::size_t>(k)];
        const auto [before, after] = door_edges[static_cast<std::size_t>(k)];
        RoomPlan& door_room = rooms[static_cast<std::size_t>(before)];
        for (int side = 0; side < 4; ++side)
            if (neighbour(before, side) == after) door_room.door_side = side;
        door_room.door_code = door_codes[pair];
        const int begins = k == 0 ? start_room : door_edges[static_cast<std::size_t>(k - 1)].second;
        int best = -1, best_score = -1;
        for (int room = 1; room <= room_count; ++room) {
            if (part[room] != k || room == start_room || rooms[static_cast<std::size_t>(room)].key_code) continue;
            // Tree distance from where the part begins.
            int a = room, b = begins, distance = 0;
            while (a != b) {
                if (depth[a] >= depth[b]) a = parent[a]; else b = parent[b];
                ++distance;
            }
            const bool on_path = std::find(path.begin(), path.end(), room) != path.end();
            const int score = distance * 2 + (on_path ? 0 : 3);
            if (score > best_score) best_score = score, best = room;
        }
        rooms[static_cast<std::size_t>(best)].key_code = key_codes[pair];
    }
    rooms[static_cast<std::size_t>(exit_room)].exit = true;

    // Carve every room; where a room's openings defeat it, move one of its
    // openings (in both rooms) and carve the two again.
    Level level;
    std::vector<bool> done(room_count + 1, false);
    for (int round = 0;; ++round) {
        bool all = true;
        for (int room = 1; room <= room_count; ++room) {
            if (done[static_cast<std::size_t>(room)]) continue;
            const auto grid = carve_room(rng, rooms[static_cast<std::size_t>(room)], plan, room);
            if (grid) {
                level.room(room) = *grid;
                done[static_cast<std::size_t>(room)] = true;
                continue;
            }
            all = false;
            std::vector<int> sides;
            for (int side = 0; side < 4; ++side)
                if (rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)]) sides.push_back(side);
            const int side = sides[static_cast<std::size_t>(rng.below(static_cast<int>(sides.size())))];
            const int next = neighbour(room, side);
            const int at = opening_place(rng, side);
            rooms[static_cast<std::size_t>(room)].opening[static_cast<std::size_t>(side)] = at;
            rooms[static_cast<std::size_t>(next)].opening[static_cast<std::size_t>(opposite(side))] = at;
            done[static_cast<std::size_t>(next)] = false;
        }
        if (all) break;
        if (round > 2000) {
            std::cerr << "episode " << episode << ": rooms that cannot be carved:";
            for (int room = 1; room <= room_count; ++room)
                if (!done[static_cast<std::size_t>(room)]) std::cerr << " " << room;
            std::cerr << "\n";
            return 1;
        }
    }

    Route route = solve(level);
    if (!route.found) {
        std::cerr << "episode " << episode << ": no way to the exit\n";
        std::ofstream(std::string(argv[2]) + ".failed") << level_to_text(level, "no way to the exit");
        return 1;
    }
    std::set<int> on_route{start_room};
    for (const Leg& leg : route.legs)
        for (int room : leg.rooms_entered) on_route.insert(room);
    // Orbs in many rooms, but none on the route that the walkthrough drives:
    // an orb that holds the tank up in a corridor leaves it short of its wall.
    for (int room = 1; room <= room_count; ++room) {
        if (room == start_room || on_route.count(room)) continue;
        if (rng.chance(plan.orb_chance)) place_orb(level.room(room), rng);
    }
    route = solve(level);

    std::ofstream out(argv[2]);
    out << level_to_text(level, "Episode " + std::to_string(episode) +
                                    ": the rooms of the labyrinth, map row by map row (ten rooms side by side).\n"
                                    "Cells are the editor's keys: 0 floor, 1 B C J blocks, E H / F I wall pieces,\n"
                                    "2-5 doors, 6-9 keys, A orb, K exit. Laid out by content/tools/make_maze.");
    std::cerr << "episode " << episode << ": exit in room " << exit_room << ", " << route.legs.size() << " legs, "
              << route.cells << " cells, " << on_route.size() << " rooms on the route\n";
    return out ? 0 : 1;
}
