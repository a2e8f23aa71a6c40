// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the solver reports of a route: which rooms it drives through
// the middle of, how much of it goes over ground already seen, and a room
// left by an opening two or three cells wide.

#include "content/tools/route_figures.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/tools/room_carving.h"

namespace {

using namespace krz;
using namespace krz::content;

// Every room walled round, floor inside.
Level walled_rooms() {
    Level level;
    for (RoomGrid& grid : level.rooms)
        for (int r = 1; r <= room_rows; ++r)
            for (int c = 1; c <= room_columns; ++c)
                if (r == 1 || r == room_rows || c == 1 || c == room_columns) grid.at(r, c) = cell::wall_block_1;
    return level;
}

Route route_of(const Level& level, Position from, const std::vector<Direction>& turns) {
    Route route;
    for (Direction d : turns) {
        route.legs.push_back(drive(level, from, d, 0));
        from = route.legs.back().to;
        route.cells += route.legs.back().cells;
    }
    return route;
}

TEST(RouteFigures, ARoomIsCrossedThroughItsMiddleOnlyWhereTheTankDrivesThere) {
    Level level = walled_rooms();
    // A way down from room 44 into 54 in column 6 (the start room's sign would stand in the way).
    const int upper = 44, lower = 54;
    level.room(upper).at(room_rows, 6) = cell::empty;
    level.room(lower).at(1, 6) = cell::empty;
    struct Case {
        Position from;
        std::vector<Direction> turns;
        std::vector<int> crossed;
    };
    const Case cases[] = {
        {{upper, 2, 2}, {down, right}, {}},       // round the ring road
        {{upper, 2, 6}, {down}, {upper, lower}},  // down the middle and on into the next room
        {{upper, 2, 2}, {right, down}, {}},       // stops at the east wall: the ring again
    };
    for (const Case& c : cases) {
        const Route route = route_of(level, c.from, c.turns);
        EXPECT_EQ(rooms_crossed_through_middle(route, {upper, lower}), c.crossed);
    }
    const Route down_the_middle = route_of(level, {upper, 2, 6}, {down});
    const std::vector<Position> cells = cells_driven(down_the_middle);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(down_the_middle.cells) + 1);
    EXPECT_EQ(cells.back(), (Position{lower, room_rows - 1, 6}));
}

TEST(RouteFigures, LegsInsideARoomJustEnteredAreNewGroundLegsBackAreNot) {
    Route route;
    auto leg = [&](std::vector<int> rooms, int cells) {
        Leg l;
        l.rooms_entered = std::move(rooms);
        l.cells = cells;
        route.legs.push_back(l);
        route.cells += cells;
    };
    leg({54}, 10);  // into a new room
    leg({}, 6);     // across it
    leg({55}, 10);  // back to the start room
    leg({}, 4);     // across it again
    EXPECT_DOUBLE_EQ(known_ground_share(route), 20.0 / 30.0);
    EXPECT_DOUBLE_EQ(known_rooms_share(route), 14.0 / 30.0);
}

TEST(RoomNavigable, AnOpeningTwoCellsWideIsOneWayOutByEitherCell) {
    RoomGrid grid;
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c)
            if (r == 1 || r == room_rows || c == 1 || c == room_columns) grid.at(r, c) = cell::wall_block_1;
    grid.at(room_rows - 1, room_columns) = cell::empty;  // east, row 8
    grid.at(2, 1) = cell::empty;                         // west, row 2, but walled in behind
    grid.at(2, 2) = cell::wall_block_1;
    RoomPlan plan;
    plan.opening[west] = 2;
    plan.opening[east] = room_rows - 1;
    EXPECT_FALSE(room_navigable(grid, plan, false, {})) << "row 2 cannot be driven out of";
    grid.at(3, 1) = cell::empty;  // the west opening two cells wide: row 3 drives out
    EXPECT_TRUE(room_navigable(grid, plan, false, {}, false));
}

// A lane room: its only two openings face each other in line, and the tank
// crosses it in one drive. It is drivable when that drive is open floor all
// the way; otherwise, or with a third opening, it is driven as any room.
TEST(RoomNavigable, ALaneRoomIsCrossedInOneDriveWhenItsLineIsOpen) {
    RoomGrid walled;
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c) walled.at(r, c) = cell::wall_block_1;
    RoomGrid lane = walled;
    for (int c = 1; c <= room_columns; ++c) lane.at(5, c) = cell::empty;
    RoomPlan plan;
    plan.opening[west] = 5;
    plan.opening[east] = 5;
    EXPECT_EQ(lane_side(plan), east);
    EXPECT_TRUE(room_navigable(lane, plan, false, {})) << "west to east along row 5";

    RoomGrid blocked = lane;
    blocked.at(5, 7) = cell::wall_block_1;
    EXPECT_FALSE(room_navigable(blocked, plan, false, {})) << "a wall on the line";
    RoomGrid keyed = lane;
    keyed.at(5, 7) = cell::key01;
    EXPECT_FALSE(room_navigable(keyed, plan, false, {})) << "a key on the line stops no slide, but is no lane";

    RoomPlan three = plan;
    three.opening[north] = 6;
    RoomGrid crossing = lane;
    for (int r = 1; r <= 5; ++r) crossing.at(r, 6) = cell::empty;
    EXPECT_EQ(lane_side(three), -1);
    EXPECT_FALSE(room_navigable(crossing, three, false, {})) << "from the west the north opening is never reached";

    RoomPlan skewed;
    skewed.opening[west] = 2;
    skewed.opening[east] = room_rows - 1;
    EXPECT_EQ(lane_side(skewed), -1) << "openings out of line";
}

}  // namespace
