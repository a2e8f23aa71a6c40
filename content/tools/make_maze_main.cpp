// make_maze EPISODE OUT.txt
//
// The authoring tool that laid out the episodes' rooms: a labyrinth of the
// 100 rooms of the map, every room carved so that a tank driving from wall to
// wall reaches all of its openings, the exit far from the start room, doors
// on the way to it with each key in the part of the labyrinth before its
// door, and orbs in many rooms off the way. Its output is the episode's level
// source; rooms may be edited by hand (or in the editor) afterwards.
//
// A layout that fails its checks never reaches the sources: it is kept for a
// look in the build's leftover folder (KRZ_LEFTOVER_DIR), and OUT.txt stays
// as it was.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "content/tools/level_text.h"
#include "content/tools/room_carving.h"
#include "content/tools/solver.h"

namespace {

using namespace krz;
using namespace krz::content;

struct EpisodePlan {
    int seed;
    int doors;          // doors on the way to the exit
    int loops;          // extra connections between rooms of one part
    int orb_chance;     // percent of rooms off the route with an orb
    RoomStyle style;
};

constexpr EpisodePlan plans[3] = {
    {1101, 3, 10, 55, {30, {cell::wall_block_1, cell::wall_block_1, cell::wall_block_2, cell::wall_block_4}}},
    {2202, 4, 14, 60, {40, {cell::wall_block_3, cell::wall_block_1, cell::wall_block_3, cell::wall_block_4}}},
    {3307, 4, 16, 65, {50, {cell::wall_block_4, cell::wall_block_2, cell::wall_block_4, cell::wall_block_3}}},
};

// Writes text to file in one go, or fails with nothing written when the
// folder cannot be made or the file written.
bool write_text(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// A layout that failed, kept outside the sources for the author to look at.
void keep_leftover(int episode, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(KRZ_LEFTOVER_DIR) / ("episode" + std::to_string(episode) + ".txt.failed");
    if (write_text(file, text)) std::cerr << "episode " << episode << ": the failed layout is in " << file.string() << "\n";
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
        if (best < 0) {
            std::cerr << "episode " << episode << ": no room for the key of door " << k + 1 << "\n";
            return 1;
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
            const auto grid = carve_room(rng, rooms[static_cast<std::size_t>(room)], plan.style, room);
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
        keep_leftover(episode, level_to_text(level, "no way to the exit"));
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

    const std::string text = level_to_text(level, "Episode " + std::to_string(episode) +
                                    ": the rooms of the labyrinth, map row by map row (ten rooms side by side).\n"
                                    "Cells are the editor's keys: 0 floor, 1 B C J blocks, E H / F I wall pieces,\n"
                                    "2-5 doors, 6-9 keys, A orb, K exit. Laid out by content/tools/make_maze.");
    if (!write_text(argv[2], text)) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    std::cerr << "episode " << episode << ": exit in room " << exit_room << ", " << route.legs.size() << " legs, "
              << route.cells << " cells, " << on_route.size() << " rooms on the route\n";
    return 0;
}
