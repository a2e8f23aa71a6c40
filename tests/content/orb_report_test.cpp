// SPDX-License-Identifier: GPL-3.0-or-later
// The route driven tick by tick with its orbs: a hit where an orb is met, a
// hold where an orb pins the tank without meeting it, the stages of a route
// and the budgets an episode is held to.

#include "content/tools/orb_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tools/tick_drive.h"

namespace {

using namespace krz;
using namespace krz::content;

// Room 55 walled round and empty but for the cells given; every other room empty.
Level walled_start_room(std::initializer_list<std::pair<std::pair<int, int>, int>> cells) {
    Level level;
    RoomGrid& grid = level.room(start_room);
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c)
            if (r == 1 || r == room_rows || c == 1 || c == room_columns) grid.at(r, c) = cell::wall_block_1;
    for (auto [at, code] : cells) grid.at(at.first, at.second) = static_cast<std::int16_t>(code);
    return level;
}

Leg leg_of(const Level& level, Position from, Direction direction) { return drive(level, from, direction, 0); }

TEST(TickDrive, AnOrbOnTheWayMeetsTheTankOnceAndTheLegStillEnds) {
    // Down the west side, then right along row 8 past an orb that hunts the tank.
    const Level level = walled_start_room({{{6, 6}, cell::orb_start}});
    for (double start : orb_start_times()) {
        TickDrive drive_state(level, start);
        const Leg down_leg = leg_of(level, start_position, down);
        ASSERT_EQ(down_leg.to, (Position{start_room, 8, 2}));
        const Leg right_leg = leg_of(level, down_leg.to, right);
        EXPECT_TRUE(drive_state.drive(down_leg)) << drive_state.failure();
        EXPECT_TRUE(drive_state.drive(right_leg)) << drive_state.failure();
        EXPECT_LE(drive_state.hits(), 1) << "start " << start;
        EXPECT_EQ(drive_state.strength(), full_strength - contact_cost * drive_state.hits());
    }
}

TEST(TickDrive, WithoutOrbsARouteCostsNothing) {
    const Level level = walled_start_room({});
    TickDrive drive_state(level, orb_start_times().front());
    EXPECT_TRUE(drive_state.drive(leg_of(level, start_position, down)));
    EXPECT_EQ(drive_state.hits(), 0);
    EXPECT_EQ(drive_state.holds(), 0);
}

TEST(TickDrive, AnOrbBobbingAboveAndLeftOfTheTankPinsItAndCountsAsAHit) {
    // Round the room to row 8, the bottom row, and left along it towards the
    // orb: with the tank below it and to its right, the orb turns only up or
    // down, reverses in front of the wall below row 8, and at some start
    // times hangs in the tank's way without ever reaching its cell.
    const Level level = walled_start_room({{{6, 5}, cell::orb_start}});
    const Leg right_leg = leg_of(level, start_position, right);
    const Leg down_leg = leg_of(level, right_leg.to, down);
    const Leg left_leg = leg_of(level, down_leg.to, left);
    ASSERT_EQ(left_leg.to, (Position{start_room, 8, 2}));
    int holds = 0;
    for (double start : orb_start_times()) {
        TickDrive drive_state(level, start);
        for (const Leg& leg : {right_leg, down_leg, left_leg})
            EXPECT_TRUE(drive_state.drive(leg)) << drive_state.failure();
        EXPECT_EQ(drive_state.hits(), 1);
        holds += drive_state.holds();
    }
    EXPECT_GT(holds, 0) << "no start time pinned the tank";
}

TEST(OrbReport, StagesEndWithTheirKeysAndTheExplorerSeesEveryRoomOpen) {
    // The key lies west of the start, in room 54; the exit east, in room 57,
    // behind the key's door.
    Level level;
    RoomGrid& start = level.room(start_room);
    for (int c = 1; c <= room_columns; ++c) start.at(1, c) = start.at(room_rows, c) = cell::wall_block_1;
    level.room(54).at(2, 5) = cell::key02;
    level.room(57).at(2, 11) = cell::door_g;
    level.room(57).at(2, 12) = cell::exit_cell;
    for (int room : {45, 65}) level.room(room).at(5, 5) = cell::orb_start;
    const Route route = solve(level);
    ASSERT_TRUE(route.found);
    const OrbReport report = measure_orbs(level, route, {43200.0});
    ASSERT_GE(report.stages.size(), 2u);
    EXPECT_EQ(report.stages.front().keys, 0);
    EXPECT_EQ(report.stages.back().keys, 1);
    EXPECT_EQ(report.opened_at[start_room], 1);
    EXPECT_GE(report.stages.front().rooms_open, 3);
    EXPECT_LE(report.stages.front().explorer_strength, full_strength);
}

struct BudgetCase {
    const char* name;
    int route_hits;
    int explorer_strength;
    int episode;
    std::size_t faults;
};

class StrengthBudgetTest : public testing::TestWithParam<BudgetCase> {};

TEST_P(StrengthBudgetTest, FaultsWhereTheRouteOrAnExplorerComesShort) {
    OrbReport report;
    report.hits_max = GetParam().route_hits;
    report.stages.push_back({});
    report.stages.back().explorer_strength = GetParam().explorer_strength;
    EXPECT_EQ(budget_faults(report, strength_budget(GetParam().episode)).size(), GetParam().faults);
}

// Strength 6 is 0 hits in hand, 32 is 2, 45 is 3.
INSTANTIATE_TEST_SUITE_P(
    Budgets, StrengthBudgetTest,
    testing::Values(BudgetCase{"episode1_kept", 2, 6, 1, 0}, BudgetCase{"episode1_route_over", 3, 6, 1, 1},
                    BudgetCase{"episode1_explorer_lost", 0, -7, 1, 1}, BudgetCase{"episode2_kept", 4, 45, 2, 0},
                    BudgetCase{"episode2_explorer_short", 4, 32, 2, 1}, BudgetCase{"episode3_kept", 6, 32, 3, 0},
                    BudgetCase{"episode3_both_over", 7, 19, 3, 2}),
    [](const testing::TestParamInfo<BudgetCase>& test_case) { return std::string(test_case.param.name); });

TEST(StrengthBudget, HitsInHandAreTheHitsLeftBeforeTheLosingOne) {
    EXPECT_EQ(hits_in_hand(123), 9);
    EXPECT_EQ(hits_in_hand(45), 3);
    EXPECT_EQ(hits_in_hand(6), 0);
    EXPECT_EQ(hits_in_hand(-7), -1);
}

}  // namespace
