// SPDX-License-Identifier: GPL-3.0-or-later
// One orb step at a time on a game driven directly: the hunt roll and the
// turns it chooses, the bounds of the inner play area and the look-ahead that
// reverses the orb in front of any cell that is not empty.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/orb.h"
#include "machine/random.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

using game::Direction;

// The pixels an orb moves in its step before it hunts.
int move_x(Direction d) { return d == Direction::left ? -4 : d == Direction::right ? 4 : 0; }
int move_y(Direction d) { return d == Direction::up ? -4 : d == Direction::down ? 4 : 0; }

class OrbRulesTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::unique_ptr<DirectGame> direct;
    game::Game* game = nullptr;

    void SetUp() override {
        write_game_pictures(1);
        write_game_room(1, 55, {{9, 12, 1}});
        direct = std::make_unique<DirectGame>("key space\nwait 1000\n");
        game = direct->game.get();
    }

    // An orb roaming at (x, y), not drawn by a step yet (nothing to erase), in
    // an empty room; the tank's cell is none (no contact) and the tank stands
    // where the orb's move puts it, unless moved by (tank_dx, tank_dy).
    void roam(int x, int y, Direction direction, int tank_dx = 0, int tank_dy = 0) {
        game->room_grid = RoomGrid{};
        game->orb_x = x;
        game->orb_y = y;
        game->orb_direction = direction;
        game->orb_drawn = game::OrbDrawn::none;
        game->tank_row = 0;
        game->tank_column = 0;
        game->tank_x = x + move_x(direction) + tank_dx;
        game->tank_y = y + move_y(direction) + tank_dy;
    }

    // The roll the next step draws: the clock's reading mixed into a copy of
    // the generator, times 9.
    int next_roll() {
        Random copy = game->machine.random_generator;
        seed_random(copy, timer_seconds(game->machine));
        return static_cast<int>(std::floor(static_cast<double>(random(copy)) * 9.0));
    }
};

struct HuntCase {
    const char* name;
    int tank_dx, tank_dy;  // the tank's place from the orb's after its move
    Direction start;
    Direction on_low_roll;   // rolls 0..3
    Direction on_high_roll;  // rolls 7 and 8; rolls 4..6 keep the start
};

class OrbHuntTest : public OrbRulesTest, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(OrbHuntTest, TurnsByTheRollTowardsTheTank) {
    const HuntCase& c = GetParam();
    std::array<int, 9> seen{};
    for (int step = 0; step < 400; ++step) {
        roam(270, 215, c.start, c.tank_dx, c.tank_dy);
        const int roll = next_roll();
        game::orb_step(*game);
        ASSERT_EQ(game->hunt_roll, roll) << "step " << step;
        const Direction expected = roll <= 3 ? c.on_low_roll : roll >= 7 ? c.on_high_roll : c.start;
        ASSERT_EQ(game->orb_direction, expected) << "roll " << roll;
        ++seen[static_cast<std::size_t>(roll)];
    }
    for (int roll = 0; roll < 9; ++roll) EXPECT_GT(seen[static_cast<std::size_t>(roll)], 0) << "roll " << roll;
}

INSTANTIATE_TEST_SUITE_P(
    Places, OrbHuntTest,
    ::testing::Values(HuntCase{"left_and_above", -100, -100, Direction::down, Direction::up, Direction::down},
                      HuntCase{"left_level", -100, 0, Direction::right, Direction::left, Direction::right},
                      HuntCase{"above_level", 0, -100, Direction::left, Direction::up, Direction::left},
                      HuntCase{"right_and_below", 100, 100, Direction::up, Direction::up, Direction::down},
                      HuntCase{"right_level", 100, 0, Direction::left, Direction::left, Direction::right},
                      HuntCase{"below_level", 0, 100, Direction::right, Direction::right, Direction::down},
                      HuntCase{"right_and_above", 100, -100, Direction::down, Direction::up, Direction::right},
                      HuntCase{"left_and_below", -100, 100, Direction::right, Direction::left, Direction::down},
                      HuntCase{"same_place", 0, 0, Direction::up, Direction::up, Direction::up}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct BoundCase {
    const char* name;
    int x, y;
    Direction start;
    int x_after, y_after;
    Direction after;
};

class OrbBoundTest : public OrbRulesTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(OrbBoundTest, KeptInsideTheInnerPlayArea) {
    // The tank stands where the orb moves, so that no roll turns it.
    const BoundCase& c = GetParam();
    roam(c.x, c.y, c.start);
    game::orb_step(*game);
    EXPECT_EQ(game->orb_x, c.x_after);
    EXPECT_EQ(game->orb_y, c.y_after);
    EXPECT_EQ(game->orb_direction, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, OrbBoundTest,
    ::testing::Values(BoundCase{"east_beyond", 578, 215, Direction::right, 578, 215, Direction::left},
                      BoundCase{"east_on_it", 576, 215, Direction::right, 580, 215, Direction::right},
                      BoundCase{"west_beyond", 42, 215, Direction::left, 42, 215, Direction::right},
                      BoundCase{"west_on_it", 44, 215, Direction::left, 40, 215, Direction::left},
                      BoundCase{"south_beyond", 270, 403, Direction::down, 270, 403, Direction::up},
                      BoundCase{"south_on_it", 270, 401, Direction::down, 270, 405, Direction::down},
                      BoundCase{"north_beyond", 270, 37, Direction::up, 270, 37, Direction::down},
                      BoundCase{"north_on_it", 270, 39, Direction::up, 270, 35, Direction::up},
                      // Both bounds at once: the vertical one is tried last and wins.
                      BoundCase{"north_west", 30, 30, Direction::up, 34, 30, Direction::down},
                      BoundCase{"south_east", 590, 410, Direction::right, 590, 406, Direction::up}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct AheadCase {
    const char* name;
    int x, y;  // the orb's place before its move
    Direction start;
    CellCode cell;  // the one filled cell
    Direction after;
};

class OrbLookAheadTest : public OrbRulesTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(OrbLookAheadTest, ReversesOnlyBeforeAFilledCellAhead) {
    const AheadCase& c = GetParam();
    roam(c.x, c.y, c.start);
    game->room_grid.at(c.cell.row, c.cell.column) = static_cast<std::int16_t>(c.cell.code);
    game::orb_step(*game);
    EXPECT_EQ(game->orb_direction, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, OrbLookAheadTest,
    ::testing::Values(AheadCase{"wall_to_the_right", 270, 215, Direction::right, {5, 7, 1}, Direction::left},
                      AheadCase{"start_cell_to_the_left", 270, 215, Direction::left, {5, 5, 10}, Direction::right},
                      AheadCase{"key_below", 270, 215, Direction::down, {6, 6, 6}, Direction::up},
                      AheadCase{"exit_above", 270, 215, Direction::up, {4, 6, 18}, Direction::down},
                      AheadCase{"door_beside_the_way", 270, 215, Direction::right, {6, 7, 2}, Direction::right},
                      // In row 1 going up, the cell ahead is row 1 again: the orb's own.
                      AheadCase{"own_cell_in_row_1", 270, 40, Direction::up, {1, 6, 1}, Direction::down},
                      AheadCase{"row_2_below_it", 270, 40, Direction::up, {2, 6, 1}, Direction::up}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
