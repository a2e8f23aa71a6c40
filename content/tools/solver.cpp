// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/solver.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>

namespace krz::content {

namespace {

// Four key pairs with one bit each give 2^4 sets.
constexpr int key_sets = 16;
// The tables are indexed by state_of, so records_per_room must cover room_rows * room_columns.
constexpr int state_count = room_count * records_per_room * key_sets;

// Packs the state as digits of mixed base, keys lowest. Room 1, row 1, column 2 with keys 3 gives
// 1 * 16 + 3 = 19. solve takes the number apart in the reverse order, so the two must change
// together.
int state_of(const Position& p, KeySet keys) {
    return (((p.room - 1) * room_rows + (p.row - 1)) * room_columns + (p.column - 1)) * key_sets + keys;
}

// A leg costs its cells, and a little for the turn, so that among routes of
// equal length the one with fewer legs wins.
constexpr std::int64_t turn_cost = 1;
// Ten cells in two legs cost 82, in three legs 83. One cell weighs as much as eight turns.
constexpr std::int64_t cell_cost = 8;

}  // namespace

// Dijkstra's search with one node per cell and key set and one edge per leg. The exit is no node
// of its own: `goal` is the state from which the best winning leg starts, and that leg is kept
// apart in final_leg.
Route solve(const Level& level, Position start, KeySet untakeable, KeySet held) {
    std::vector<std::int64_t> cost(state_count, std::numeric_limits<std::int64_t>::max());
    std::vector<int> came_from(state_count, -1);
    std::vector<Leg> leg_into(state_count);
    using Entry = std::pair<std::int64_t, int>;
    // std::greater turns the queue round, so the cheapest entry is on top.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int first = state_of(start, held);
    cost[static_cast<std::size_t>(first)] = 0;
    open.push({0, first});
    Route route;
    int goal = -1;
    Leg final_leg;
    std::int64_t best_goal = std::numeric_limits<std::int64_t>::max();
    while (!open.empty()) {
        const auto [c, state] = open.top();
        open.pop();
        // A state is pushed again when a cheaper way to it is found; its older, dearer entries are
        // dropped here.
        if (c != cost[static_cast<std::size_t>(state)]) continue;
        // Entries come out in rising cost and a leg adds at least 1, so nothing left in the queue
        // can beat the win already found.
        if (c >= best_goal) break;
        ++route.states_seen;
        const KeySet keys = static_cast<KeySet>(state % key_sets);
        int rest = state / key_sets;
        Position at;
        at.column = rest % room_columns + 1;
        rest /= room_columns;
        at.row = rest % room_rows + 1;
        at.room = rest / room_rows + 1;
        for (Direction d : directions) {
            Leg leg = drive(level, at, d, keys);
            // A leg of no cells leads back to the same state, unless it wins: the tank may already
            // stand next to the exit.
            if (leg.stuck || (leg.cells == 0 && !leg.won)) continue;
            // Keys that may not be taken: drive as if they were not there.
            leg.keys_after = static_cast<KeySet>((leg.keys_after & ~untakeable) | keys);
            const std::int64_t next_cost = c + turn_cost + cell_cost * leg.cells;
            if (leg.won) {
                if (next_cost < best_goal) {
                    best_goal = next_cost;
                    goal = state;
                    final_leg = leg;
                }
                continue;
            }
            const int next = state_of(leg.to, leg.keys_after);
            if (next_cost < cost[static_cast<std::size_t>(next)]) {
                cost[static_cast<std::size_t>(next)] = next_cost;
                came_from[static_cast<std::size_t>(next)] = state;
                leg_into[static_cast<std::size_t>(next)] = leg;
                open.push({next_cost, next});
            }
        }
    }
    // states_seen is filled in even without a route, for the caller's message.
    if (goal < 0) return route;
    route.found = true;
    route.legs.push_back(final_leg);
    // Follows the chain back from the goal, so the legs come out last first and are reversed
    // below. If the winning leg starts in the first state, the loop does not run.
    for (int s = goal; s != first; s = came_from[static_cast<std::size_t>(s)])
        route.legs.push_back(leg_into[static_cast<std::size_t>(s)]);
    std::reverse(route.legs.begin(), route.legs.end());
    for (const Leg& leg : route.legs) route.cells += leg.cells;
    route.keys = final_leg.keys_after;
    return route;
}

// Breadth-first search in steps of one cell. drive is asked whether the tank can move at all in a
// direction, and then just the first cell of its leg is used.
int free_route_cells(const Level& level) {
    std::vector<int> distance(state_count, -1);
    std::queue<std::pair<Position, KeySet>> todo;
    // The distance also marks a state as visited; -1 means not yet reached.
    distance[static_cast<std::size_t>(state_of(start_position, 0))] = 0;
    todo.push({start_position, 0});
    while (!todo.empty()) {
        const auto [at, keys] = todo.front();
        todo.pop();
        const int here = distance[static_cast<std::size_t>(state_of(at, keys))];
        for (Direction d : directions) {
            // A drive that gets anywhere can stop after its first cell.
            const Leg leg = drive(level, at, d, keys);
            // States leave the queue in order of distance, so the first one found next to the exit
            // has the smallest.
            if (leg.won && leg.cells == 0) return here;
            if (leg.stuck || leg.cells == 0) continue;
            Position next = at;
            next.row += d == down ? 1 : d == up ? -1 : 0;
            next.column += d == right ? 1 : d == left ? -1 : 0;
            // The leg has at least one cell, so a neighbour exists here and is not 0. The column
            // stays as it is when a row wraps, and the other way round.
            if (next.row < 1) next.row = room_rows, next.room = north_of(at.room);
            if (next.row > room_rows) next.row = 1, next.room = south_of(at.room);
            if (next.column < 1) next.column = room_columns, next.room = west_of(at.room);
            if (next.column > room_columns) next.column = 1, next.room = east_of(at.room);
            const int pair = key_pair_of_key(level.room(next.room).at(next.row, next.column));
            const KeySet next_keys = pair >= 0 ? static_cast<KeySet>(keys | (1u << pair)) : keys;
            const int state = state_of(next, next_keys);
            if (distance[static_cast<std::size_t>(state)] >= 0) continue;
            distance[static_cast<std::size_t>(state)] = here + 1;
            todo.push({next, next_keys});
        }
    }
    return -1;
}

KeySet keys_needed(const Level& level, const Route& route) {
    KeySet needed = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const KeySet key = static_cast<KeySet>(1u << pair);
        // Searches again with this one key forbidden. If either of two keys would do, each search
        // succeeds through the other and neither counts as needed. A key the route does not hold
        // needs no search: the route proves it can be spared.
        if ((route.keys & key) && !solve(level, start_position, key).found) needed = static_cast<KeySet>(needed | key);
    }
    return needed;
}

}  // namespace krz::content
