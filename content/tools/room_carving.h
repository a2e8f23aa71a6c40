#pragma once
// Carving one room of the labyrinth: a small maze over the nodes at odd rows
// and columns, its openings, a pocket for a key or the exit, wall pictures,
// and the check that a tank driving from wall to wall gets everywhere it must
// and out again by every opening.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/level_file.h"

namespace krz::content {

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


// What an episode's rooms look like.
struct RoomStyle {
    int chamber_chance;         // percent of rooms with an open hall of 3 x 3
    std::array<int, 4> blocks;  // wall block codes the rooms choose from; the first frames every room
};

enum Side { west = 0, east = 1, north = 2, south = 3 };

// What a room must have.
struct RoomPlan {
    std::array<int, 4> opening{};  // by side: the row (west, east) or column (north, south); 0 = closed
    int door_side = -1, door_code = 0;
    int key_code = 0;
    bool exit = false;
};

// The neighbouring room on a side (0 where the map ends), and the side facing back.
int neighbour(int room, int side);
int opposite(int side);

// A place for an opening on the side: rows 3, 5, 7 or columns 3, 5, 7, 9, where maze nodes meet it.
int opening_place(Rng& rng, int side);

// The room carved, or nothing when its openings defeat every try.
std::optional<RoomGrid> carve_room(Rng& rng, const RoomPlan& plan, const RoomStyle& style, int room);

// An orb start on an empty cell with two ways or more, away from the edges.
void place_orb(RoomGrid& grid, Rng& rng);

}  // namespace krz::content
