// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/route_figures.h"

#include <set>

#include "content/tools/room_carving.h"

namespace krz::content {

// Measures a finished route and a level's openings without changing either. The three share
// functions walk the legs in order with a set of rooms entered so far, seeded with the start room,
// and divide the counted cells by the route's total, or give 0 for a route without cells. The
// middle-crossing check replays the legs cell by cell, while the opening count reads only the
// level's grids.
double carried_back_share(const Route& route) {
    std::set<int> seen{start_room};
    bool back_again = false;  // the room the tank is in was entered before, and left
    int back = 0;
    for (const Leg& leg : route.legs) {
        // Counted before the leg's own rooms are looked at, so the room it starts in decides. From
        // room 1 into 2, back into 1, then on within 1: only the third leg counts.
        if (back_again) back += leg.cells;
        for (int room : leg.rooms_entered) {
            back_again = seen.count(room) != 0;
            seen.insert(room);
        }
    }
    return route.cells ? static_cast<double>(back) / route.cells : 0.0;
}

double known_ground_share(const Route& route) {
    std::set<int> seen{start_room};
    int known = 0;
    for (const Leg& leg : route.legs) {
        // Stays true for a leg that enters no room. A single new room rules out the whole leg.
        bool all_seen = true;
        for (int room : leg.rooms_entered) all_seen = all_seen && seen.count(room) != 0;
        if (all_seen) known += leg.cells;
        seen.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    }
    return route.cells ? static_cast<double>(known) / route.cells : 0.0;
}

double known_rooms_share(const Route& route) {
    std::set<int> seen{start_room};
    bool fresh = true;  // the room the tank stands in was new when it came in
    int known = 0;
    for (const Leg& leg : route.legs) {
        bool all_seen = true;
        for (int room : leg.rooms_entered) all_seen = all_seen && seen.count(room) != 0;
        // Kept over legs that enter no room, so driving about in a newly entered room is not
        // counted until the tank returns to known ground.
        if (!leg.rooms_entered.empty()) fresh = !all_seen;
        if (all_seen && !(leg.rooms_entered.empty() && fresh)) known += leg.cells;
        seen.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    }
    return route.cells ? static_cast<double>(known) / route.cells : 0.0;
}

std::vector<Position> cells_driven(const Route& route) {
    std::vector<Position> cells;
    for (const Leg& leg : route.legs) {
        Position at = leg.from;
        // The starting cell is added too, giving leg.cells + 1 entries per leg; a cell where one
        // leg ends and the next begins appears twice.
        cells.push_back(at);
        for (int step = 0; step < leg.cells; ++step) {
            at.row += leg.direction == down ? 1 : leg.direction == up ? -1 : 0;
            at.column += leg.direction == right ? 1 : leg.direction == left ? -1 : 0;
            // Across an edge the tank goes on in the neighbour's border cell.
            if (at.row < 1)
                at = {north_of(at.room), room_rows, at.column};
            else if (at.row > room_rows)
                at = {south_of(at.room), 1, at.column};
            else if (at.column < 1)
                at = {west_of(at.room), at.row, room_columns};
            else if (at.column > room_columns)
                at = {east_of(at.room), at.row, 1};
            cells.push_back(at);
        }
    }
    return cells;
}

bool in_room_middle(int row, int column) { return row >= 4 && row <= 6 && column >= 4 && column <= 9; }

std::vector<int> rooms_crossed_through_middle(const Route& route, const std::vector<int>& rooms) {
    std::set<int> crossed;
    for (const Position& at : cells_driven(route))
        if (in_room_middle(at.row, at.column)) crossed.insert(at.room);
    // Built from `rooms` rather than the set, so the result keeps the caller's order.
    std::vector<int> found;
    for (int room : rooms)
        if (crossed.count(room)) found.push_back(room);
    return found;
}

OpeningKinds opening_kinds(const Level& level) {
    OpeningKinds kinds;
    std::set<int> crossed;
    // Looking only east and south meets each pair of neighbours from one side, which keeps
    // openings from being counted twice.
    for (int room = 1; room <= room_count; ++room)
        for (int side : {east, south}) {
            const int next = neighbour(room, side);
            if (!next) continue;
            const int length = side == east ? room_rows : room_columns;
            // Runs of cells open on both rooms' edges.
            for (int k = 1; k <= length;) {
                auto open_at = [&](int at) {
                    auto [r, c] = port_cell(side, at);
                    auto [r2, c2] = port_cell(opposite(side), at);
                    // Open on one side only is no opening: the facing border cell must be free as
                    // well.
                    return !is_wall(level.room(room).at(r, c)) && !is_wall(level.room(next).at(r2, c2));
                };
                if (!open_at(k)) {
                    ++k;
                    continue;
                }
                int run = 0;
                while (k + run <= length && open_at(k + run)) ++run;
                // On an east side of 9 rows, a single cell at row 2 or 8 is a corner. Rows 4 and 5
                // open give a run of 2, counted once as wide, and the scan goes on at row 6.
                const bool corner = run == 1 && (k == 2 || k == length - 1);
                if (run > 1)
                    ++kinds.wide;
                else if (corner)
                    ++kinds.corner;
                else
                    ++kinds.middle;
                // A set of pairs, so several such openings between the same two rooms add one.
                if (!corner) crossed.insert({room, next});
                k += run;
            }
        }
    kinds.rooms_crossed = static_cast<int>(crossed.size());
    return kinds;
}

}  // namespace krz::content
