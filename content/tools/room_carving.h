// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the carving of the labyrinth's rooms shares: the generator, a room's
// sides and openings, and the check that a tank driving from wall to wall
// gets everywhere it must and out again by every opening.

#include <array>
#include <cstdint>
#include <vector>

#include "episode/level_file.h"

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
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }
};

enum Side { west = 0, east = 1, north = 2, south = 3 };

// What a room must have.
struct RoomPlan {
    std::array<int, 4> opening{};       // by side: the row (west, east) or column (north, south); 0 = closed
    int door_side = -1, door_code = 0;  // a door beside the opening on that side
};

// The neighbouring room on a side (0 where the map ends), and the side facing back.
int neighbour(int room, int side);
int opposite(int side);

// Driving from wall to wall, entering at every opening (and from the start
// cell in the start room), the tank reaches every opening and every cell of
// must_reach, and (with stops_checked) wherever it can stand it can still
// drive out by every opening. A lane room whose straight drive is open is
// drivable: the tank crosses it without a stop, and comes back the same way.
bool room_navigable(const RoomGrid& grid, const RoomPlan& plan, bool start,
                    const std::vector<std::pair<int, int>>& must_reach, bool stops_checked = true);

// The border cell of an opening.
std::pair<int, int> port_cell(int side, int at);

// A room crossed in one straight drive: its only two openings face each
// other in line (west and east on one row, north and south in one column).
// Its side of the opposite opening (east or south), or -1 for a room of another kind.
int lane_side(const RoomPlan& plan);

// The cells of a lane room's straight drive, border to border.
std::vector<std::pair<int, int>> lane_cells(const RoomPlan& plan);

bool is_wall(int code);

// An orb start on an empty cell with floor on all four sides, away from the
// edges; false when the room has no such cell.
bool orb_start_clear(const RoomGrid& grid, int row, int column);
bool place_orb(RoomGrid& grid, Rng& rng);

}  // namespace krz::content
