#include "content/tools/route_figures.h"

#include <set>

#include "content/tools/room_carving.h"

namespace krz::content {

double carried_back_share(const Route& route) {
    std::set<int> seen{start_room};
    bool back_again = false;  // the room the tank is in was entered before, and left
    int back = 0;
    for (const Leg& leg : route.legs) {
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
        bool all_seen = true;
        for (int room : leg.rooms_entered) all_seen = all_seen && seen.count(room) != 0;
        if (all_seen) known += leg.cells;
        seen.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
    }
    return route.cells ? static_cast<double>(known) / route.cells : 0.0;
}

OpeningKinds opening_kinds(const Level& level) {
    OpeningKinds kinds;
    std::set<int> crossed;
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
                    return !is_wall(level.room(room).at(r, c)) && !is_wall(level.room(next).at(r2, c2));
                };
                if (!open_at(k)) {
                    ++k;
                    continue;
                }
                int run = 0;
                while (k + run <= length && open_at(k + run)) ++run;
                const bool corner = run == 1 && (k == 2 || k == length - 1);
                if (run > 1) ++kinds.wide;
                else if (corner) ++kinds.corner;
                else ++kinds.middle;
                if (!corner) crossed.insert({room, next});
                k += run;
            }
        }
    kinds.rooms_crossed = static_cast<int>(crossed.size());
    return kinds;
}

}  // namespace krz::content
