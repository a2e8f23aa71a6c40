// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the orbs cost, stage by stage: a stage of the route runs up to the leg
// that takes its key (the last one to the exit). For each stage, over several
// start times (the orbs roll differently at each): the hits the route takes
// from a tank that does not dodge, and an explorer's figure, the strength
// left to a tank that follows the route to the stage and then drives into
// every room open at that stage once, not dodging. And the budgets every
// episode is built to.

#include <array>
#include <string>
#include <vector>

#include "content/tools/solver.h"

namespace krz::content {

struct StageFigures {
    KeySet keys = 0;  // held during the stage
    int legs = 0;
    int orb_rooms = 0;                    // rooms with an orb the route enters in the stage
    int hits_min = 0, hits_max = 0;       // on the route, in this stage
    int rooms_open = 0;                   // rooms the explorer can reach with the stage's keys
    int orbs_open = 0;                    // of them, rooms with an orb
    int orbs_new = 0;                     // rooms with an orb first open at this stage
    int explorer_strength = 0;            // the least over the start times, at the end of its tour
    std::string explorer_failure;         // where an explorer was held for good, if one was
    std::vector<int> explorer_hit_rooms;  // where the weakest explorer was hit in its tour
};

struct OrbReport {
    std::vector<StageFigures> stages;
    int hits_min = 0, hits_max = 0;    // the whole route
    int route_holds = 0;               // orbs that pinned the route's tank without meeting it, at the worst start
    int route_hold_room = 0;           // the room of one such
    std::vector<int> route_hit_rooms;  // where the route was hit, at the start that cost it most
    std::vector<int> doubtful_rooms;   // where the route's tank stopped at walls an orb had brushed
    std::string route_failure;         // where the route was held for good, if it was
    std::array<int, room_count + 1> opened_at{};  // by room: the stage that opens it, 0 for none
};

// The start times tried, in seconds of the day.
const std::vector<double>& orb_start_times();

OrbReport measure_orbs(const Level& level, const Route& route,
                       const std::vector<double>& start_times = orb_start_times());

struct StrengthBudget {
    int route_hits = 0;    // the most hits the route may cost
    int hits_in_hand = 0;  // the least hits every stage's explorer keeps in hand at its end
};
StrengthBudget strength_budget(int episode);

// The first stage (1..) that opens rooms with fewer new orbs among them than
// the stage before it that opened any; 0 when the orbs grow stage by stage.
int stage_short_of_orbs(const OrbReport& report);

// The ways the report breaks the budget, one line each; empty when it keeps it.
std::vector<std::string> budget_faults(const OrbReport& report, const StrengthBudget& budget);

}  // namespace krz::content
