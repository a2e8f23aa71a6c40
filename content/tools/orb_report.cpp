// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/orb_report.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <set>

#include "content/tools/tick_drive.h"

namespace krz::content {

namespace {

// Plays a route through the level at several start times and gathers, stage by stage, the hits it
// costs and the strength left to an explorer. The route is first cut into stages where the keys
// held change. Then one TickDrive per start time follows it from stage to stage, and before each
// stage a copy of that drive tours the rooms in reach. Both room searches read their legs from a
// LegTable, a cache for one key set that is shared by the start times. The finished report can
// then be held against an episode's budget or checked for stages that bring fewer orbs.
bool has_orb(const Level& level, int room) {
    const auto& cells = level.room(room).cells;
    return std::find(cells.begin(), cells.end(), cell::orb_start) != cells.end();
}

// Rooms, rows and columns count from 1, so room 1, row 1, column 1 gives 0 and the same place in
// room 2 gives room_rows * room_columns. The result indexes tables directly, without a range
// check.
int position_index(const Position& p) {
    return ((p.room - 1) * room_rows + (p.row - 1)) * room_columns + (p.column - 1);
}

// The legs a tank can drive with a fixed set of keys, never taking another.
class LegTable {
public:
    LegTable(const Level& level, KeySet keys) : level_(level), keys_(keys), legs_(room_count * records_per_room) {}
    // Drives the four directions the first time a place is asked for and answers from the table
    // afterwards. The reference stays good as long as the table lives, because legs_ is never
    // resized; way_to_new_room keeps pointers into it.
    const std::array<Leg, 4>& from(const Position& p) {
        auto& entry = legs_[static_cast<std::size_t>(position_index(p))];
        if (!entry) {
            entry.emplace();
            for (int k = 0; k < 4; ++k) {
                Leg leg = drive(level_, p, directions[k], keys_);
                // Both searches read zero cells as "no leg here". Dropping legs that change the
                // keys keeps a tour within its own stage.
                if (leg.stuck || leg.won || leg.keys_after != keys_) leg.cells = 0;
                (*entry)[static_cast<std::size_t>(k)] = std::move(leg);
            }
        }
        return *entry;
    }

private:
    // Held by reference: the level must outlive the table.
    const Level& level_;
    KeySet keys_;
    // An entry without a value has not been driven yet.
    std::vector<std::optional<std::array<Leg, 4>>> legs_;
};

// The legs from `from` to the nearest place that enters a room not yet visited
// (fewest cells); empty when every room within reach is visited.
std::vector<Leg> way_to_new_room(LegTable& table, const Position& from, const std::set<int>& visited) {
    // Dijkstra's search over places: cost holds the cheapest total found so far, came_from and
    // leg_into how it was reached. The start keeps -1 and no leg.
    const std::size_t count = room_count * records_per_room;
    std::vector<int> cost(count, std::numeric_limits<int>::max());
    std::vector<int> came_from(count, -1);
    std::vector<const Leg*> leg_into(count, nullptr);
    using Entry = std::pair<int, Position>;
    // A priority_queue serves its largest entry first, so the comparison is reversed to bring out
    // the cheapest.
    auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    cost[static_cast<std::size_t>(position_index(from))] = 0;
    open.push({0, from});
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        const int here = position_index(at);
        // A place whose cost fell is pushed again; its older, dearer entry is skipped here.
        if (c != cost[static_cast<std::size_t>(here)]) continue;
        const Leg* arrival = leg_into[static_cast<std::size_t>(here)];
        // Tested when a place leaves the queue, not when it is pushed, since only then is its cost
        // final. The whole leg is tested, as it may cross a new room and end in another.
        if (arrival && std::any_of(arrival->rooms_entered.begin(), arrival->rooms_entered.end(),
                                   [&](int room) { return !visited.count(room); })) {
            std::vector<Leg> way;
            // Walks back to the start, so the legs come out last first and need reversing.
            for (int s = here; came_from[static_cast<std::size_t>(s)] >= 0; s = came_from[static_cast<std::size_t>(s)])
                way.push_back(*leg_into[static_cast<std::size_t>(s)]);
            std::reverse(way.begin(), way.end());
            return way;
        }
        for (const Leg& leg : table.from(at)) {
            if (leg.cells == 0) continue;
            const int next = position_index(leg.to);
            // The extra 1 for each leg favours fewer legs at equal distance: two legs of 3 cells
            // cost 8, one of 6 costs 7.
            const int next_cost = c + leg.cells + 1;
            if (next_cost >= cost[static_cast<std::size_t>(next)]) continue;
            cost[static_cast<std::size_t>(next)] = next_cost;
            came_from[static_cast<std::size_t>(next)] = here;
            leg_into[static_cast<std::size_t>(next)] = &leg;
            open.push({next_cost, leg.to});
        }
    }
    return {};
}

// Every room reachable from `from` with the table's keys.
std::set<int> rooms_within_reach(LegTable& table, const Position& from) {
    std::set<int> rooms{from.room};
    // The order of the search does not matter here, as only the set of rooms is wanted; seen stops
    // it from going round in circles.
    std::vector<bool> seen(room_count * records_per_room, false);
    std::vector<Position> todo{from};
    seen[static_cast<std::size_t>(position_index(from))] = true;
    while (!todo.empty()) {
        const Position at = todo.back();
        todo.pop_back();
        for (const Leg& leg : table.from(at)) {
            if (leg.cells == 0) continue;
            // Added before the seen test, because another leg to a known place may cross rooms not
            // yet counted.
            rooms.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
            if (seen[static_cast<std::size_t>(position_index(leg.to))]) continue;
            seen[static_cast<std::size_t>(position_index(leg.to))] = true;
            todo.push_back(leg.to);
        }
    }
    return rooms;
}

// The explorer's tour from the drive as it stands at `from`; ends where every
// room within reach was entered or where the explorer is held for good.
TickDrive explore(TickDrive drive_state, LegTable& table, const Position& from) {
    // Each way found ends with a leg into an unvisited room, so every full round adds to visited
    // and the loop comes to an end.
    std::set<int> visited{from.room};
    Position at = from;
    for (;;) {
        const std::vector<Leg> way = way_to_new_room(table, at, visited);
        if (way.empty()) return drive_state;
        for (const Leg& leg : way) {
            // The drive is returned as it stands, so the caller can read the failure from it.
            if (!drive_state.drive(leg)) return drive_state;
            visited.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
            at = leg.to;
        }
    }
}

}  // namespace

// The list is built once and lives as long as the program, so the reference can be kept. 66615.25,
// for example, is a quarter second past 18:30:15.
const std::vector<double>& orb_start_times() {
    // Noon (where the walkthroughs start), moments after it, and other hours of the day.
    static const std::vector<double> times{43200.0, 43201.7, 43237.3, 32400.5, 66615.25, 75.0};
    return times;
}

OrbReport measure_orbs(const Level& level, const Route& route, const std::vector<double>& start_times) {
    OrbReport report;
    // The stages: each ends with the leg that takes a key, the last at the exit.
    std::vector<std::size_t> stage_ends;
    for (std::size_t i = 0; i < route.legs.size(); ++i) {
        // The route starts with no keys. Keys after each leg of 0, 0, 1, 1 give stage ends 3 and
        // 4: the third leg takes a key, the fourth closes the last stage.
        const KeySet before = i ? route.legs[i - 1].keys_after : 0;
        if (route.legs[i].keys_after != before || i + 1 == route.legs.size()) stage_ends.push_back(i + 1);
    }
    std::size_t first = 0;
    for (std::size_t end : stage_ends) {
        StageFigures stage;
        stage.keys = first ? route.legs[first - 1].keys_after : 0;
        stage.legs = static_cast<int>(end - first);
        std::set<int> rooms;
        for (std::size_t i = first; i < end; ++i)
            rooms.insert(route.legs[i].rooms_entered.begin(), route.legs[i].rooms_entered.end());
        // The tank begins in this room, so it is added by hand to the first stage.
        if (first == 0) rooms.insert(start_room);
        stage.orb_rooms =
            static_cast<int>(std::count_if(rooms.begin(), rooms.end(), [&](int room) { return has_orb(level, room); }));
        report.stages.push_back(stage);
        first = end;
    }

    // Kept across start times, since the legs depend on the keys and not on the hour. A map leaves
    // its elements in place, so references to tables survive later insertions.
    std::map<KeySet, LegTable> tables;
    bool first_time = true;
    for (double start : start_times) {
        TickDrive drive_state(level, start);
        std::size_t leg = 0;
        bool held = false;
        for (std::size_t s = 0; s < report.stages.size(); ++s) {
            StageFigures& stage = report.stages[s];
            const Position from = leg ? route.legs[leg - 1].to : start_position;
            LegTable& table = tables.try_emplace(stage.keys, level, stage.keys).first->second;
            // What is in reach does not vary with the start time, so the first pass settles it for
            // all.
            if (first_time) {
                const std::set<int> open = rooms_within_reach(table, from);
                stage.rooms_open = static_cast<int>(open.size());
                stage.orbs_open = static_cast<int>(
                    std::count_if(open.begin(), open.end(), [&](int room) { return has_orb(level, room); }));
                for (int room : open) {
                    int& opened = report.opened_at[static_cast<std::size_t>(room)];
                    // The first stage to reach a room keeps it; later stages do not count its orb
                    // as new.
                    if (opened == 0) {
                        opened = static_cast<int>(s + 1);
                        stage.orbs_new += has_orb(level, room);
                    }
                }
                // Any real strength is lower, so the first explorer sets the figure.
                stage.explorer_strength = std::numeric_limits<int>::max();
            }
            // Once the route is held, the drive no longer stands at `from` and no explorer can set
            // out.
            if (!held) {
                const TickDrive explorer = explore(drive_state, table, from);
                if (explorer.strength() < stage.explorer_strength) {
                    stage.explorer_strength = explorer.strength();
                    // The explorer's list begins with the hits the route took before this stage,
                    // which are skipped: with 2 before and 5 in all, the last 3 remain.
                    stage.explorer_hit_rooms.assign(explorer.hit_rooms().begin() + drive_state.hits(),
                                                    explorer.hit_rooms().end());
                }
                if (!explorer.failure().empty() && stage.explorer_failure.empty())
                    stage.explorer_failure = explorer.failure();
            }
            const int hits_before = drive_state.hits();
            const std::size_t end = leg + static_cast<std::size_t>(stage.legs);
            for (; leg < end && !held; ++leg) {
                if (!drive_state.drive(route.legs[leg])) {
                    held = true;
                    if (report.route_failure.empty()) report.route_failure = drive_state.failure();
                }
            }
            // Moves on even when the route was held midway, so the next stage still begins at its
            // own leg.
            leg = end;
            const int hits = drive_state.hits() - hits_before;
            // The first pass sets both figures outright; the initial 0 would otherwise win every
            // minimum.
            stage.hits_min = first_time ? hits : std::min(stage.hits_min, hits);
            stage.hits_max = first_time ? hits : std::max(stage.hits_max, hits);
        }
        // Must come before hits_max is updated below. With >= a first run without hits counts too,
        // and of equal runs the last is kept.
        if (drive_state.hits() >= report.hits_max) report.route_hit_rooms = drive_state.hit_rooms();
        for (int room : drive_state.doubtful_stops())
            if (std::find(report.doubtful_rooms.begin(), report.doubtful_rooms.end(), room) ==
                report.doubtful_rooms.end())
                report.doubtful_rooms.push_back(room);
        if (drive_state.holds() > report.route_holds) {
            report.route_holds = drive_state.holds();
            report.route_hold_room = drive_state.last_hold_room();
        }
        report.hits_min = first_time ? drive_state.hits() : std::min(report.hits_min, drive_state.hits());
        report.hits_max = first_time ? drive_state.hits() : std::max(report.hits_max, drive_state.hits());
        first_time = false;
    }
    return report;
}

// With 2, 0, 3 and 1 new orbs, where the second stage opens no room, the second is passed over and
// the answer is 4, since 1 is less than 3.
int stage_short_of_orbs(const OrbReport& report) {
    int before = 0;
    for (std::size_t s = 0; s < report.stages.size(); ++s) {
        // Unopened rooms hold 0 and so never match a stage number.
        const bool opens = std::count(report.opened_at.begin(), report.opened_at.end(), static_cast<int>(s + 1)) > 0;
        if (!opens) continue;
        if (report.stages[s].orbs_new < before) return static_cast<int>(s + 1);
        before = report.stages[s].orbs_new;
    }
    return 0;
}

StrengthBudget strength_budget(int episode) {
    switch (episode) {
    case 1: return {2, 0};  // an explorer of every room never loses
    case 2: return {4, 3};
    default: return {6, 2};
    }
}

// Faults of the whole route come first, then those of each stage in order. Meeting a limit exactly
// is no fault: 4 hits against a budget of 4 pass.
std::vector<std::string> budget_faults(const OrbReport& report, const StrengthBudget& budget) {
    std::vector<std::string> faults;
    if (!report.route_failure.empty()) faults.push_back("the route is " + report.route_failure);
    for (int room : report.doubtful_rooms)
        faults.push_back("in room " + std::to_string(room) + " the route's tank stops at walls its orb has brushed");
    if (report.route_holds)
        faults.push_back("orbs pin the route's tank without meeting it, " + std::to_string(report.route_holds) +
                         " times (room " + std::to_string(report.route_hold_room) + ")");
    if (report.hits_max > budget.route_hits)
        faults.push_back("the route costs up to " + std::to_string(report.hits_max) + " hits, more than " +
                         std::to_string(budget.route_hits));
    for (std::size_t s = 0; s < report.stages.size(); ++s) {
        const StageFigures& stage = report.stages[s];
        const std::string name = "stage " + std::to_string(s + 1);
        if (!stage.explorer_failure.empty()) faults.push_back(name + ": an explorer is " + stage.explorer_failure);
        // The budget counts hits, so the strength is converted before it is compared, while the
        // message gives the strength itself.
        if (hits_in_hand(stage.explorer_strength) < budget.hits_in_hand)
            faults.push_back(name + ": an explorer ends with strength " + std::to_string(stage.explorer_strength) +
                             ", fewer than " + std::to_string(budget.hits_in_hand) + " hits in hand");
    }
    return faults;
}

}  // namespace krz::content
