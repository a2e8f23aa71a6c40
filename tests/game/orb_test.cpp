// SPDX-License-Identifier: GPL-3.0-or-later
// Orbs: placement, the first steps, eating into walls, contact with the tank
// and the loss of strength that ends the game.

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

int orb_pixels_in_cell(const Screen& screen, int row, int column) {
    return count_colour(screen, cell_x(column), cell_y(row), cell_x(column) + 49, cell_y(row) + 49,
                        fixture::orb_colour);
}

class OrbTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

TEST_F(OrbTest, SeveralStartCellsAllShowTheOrbButOnlyTheLastOneMoves) {
    write_game_room(1, 55, {{5, 5, 10}, {7, 8, 10}});
    HeadlessRun run = run_game(1, start_new_game());
    EXPECT_EQ(orb_pixels_in_cell(run.screen, 5, 5), 41 * 41);
    EXPECT_EQ(orb_pixels_in_cell(run.screen, 7, 8), 41 * 41);
    // The first step of a placed orb is always to the left.
    run = run_game(1, start_new_game() + key_line("space") + wait_ticks(1));
    EXPECT_EQ(orb_pixels_in_cell(run.screen, 5, 5), 41 * 41);
    EXPECT_EQ(count_colour(run.screen, cell_x(8) - 4, cell_y(7), cell_x(8) + 36, cell_y(7) + 40, fixture::orb_colour),
              41 * 41);
}

TEST_F(OrbTest, OrbEatsHolesIntoTheWallsItBrushes) {
    // A white orb ORed over a grey wall and XORed away again leaves black.
    // Its first step takes it 4 pixels into the wall at its left; whichever way
    // it turns, the wall and the cell above send it right or down next.
    write_game_picture(1, "tbot02", 41, 41, 15);
    write_game_room(1, 55, {{5, 5, 10}, {5, 4, 1}, {4, 5, 1}});
    HeadlessRun run = run_game(1, start_new_game() + key_line("space") + wait_ticks(1));
    EXPECT_EQ(count_colour(run.screen, 216, 215, 219, 255, 15), 4 * 41);
    run = run_game(1, start_new_game() + key_line("space") + wait_ticks(2));
    EXPECT_EQ(count_colour(run.screen, 216, 215, 219, 218, 0), 4 * 4) << "a hole";
    EXPECT_EQ(count_colour(run.screen, 170, 215, 215, 263, fixture::wall_colour), 46 * 49) << "the rest of the wall";
}

TEST_F(OrbTest, BoundsPushAnOrbOfColumn1InwardsAgainstItsHunt) {
    // Left to 16, pushed back to 20 and turned right; then four extra pixels a
    // step (24 to 28, 32 to 36) until it is inside.
    write_game_room(1, 55, {{6, 1, 10}});
    const HeadlessRun run = run_game(1, start_new_game() + key_line("space") + wait_ticks(3));
    EXPECT_EQ(count_colour(run.screen, 36, 265, 76, 305, fixture::orb_colour), 41 * 41);
}

struct RedrawCase {
    const char* name;
    int code;           // at cell (5, 1), the cell the tank's second step looks at
    int orb_x_after_2;  // the orb of cell (5, 8) starts at x 370 and always goes left
};

class OrbRedrawTest : public OrbTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(OrbRedrawTest, TakingAKeyPutsTheOrbBackOnItsStartCell) {
    // The tank is level with the orb and to its left, so every roll keeps the orb going left.
    write_saved_game(1, {.tank_y = 215, .tank_x = 75});
    write_game_room(1, 55, {{5, 1, GetParam().code}, {5, 8, 10}});
    const HeadlessRun run = run_game(1, resume_game() + key_line("left") + wait_ticks(2));
    ASSERT_EQ(run.status, exit_script_ended);
    const int x = GetParam().orb_x_after_2;
    EXPECT_EQ(count_colour(run.screen, x, 215, x + 40, 255, fixture::orb_colour), 41 * 41);
}

INSTANTIATE_TEST_SUITE_P(Redraws, OrbRedrawTest,
                         ::testing::Values(RedrawCase{"no_key", 0, 362}, RedrawCase{"key_taken", 6, 366}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(OrbTest, ContactCosts13StrengthAndTheOrbStaysDestroyed) {
    // The tank stands at x 66, y 65 in cell (2, 2), level with the orb of cell
    // (2, 5): every hunt roll keeps the orb moving left, and its 29th step
    // (x 104) brings its reference point into the tank's cell.
    write_saved_game(1, {.tank_y = 65, .tank_x = 70});
    write_game_room(1, 55, {{2, 5, 10}});
    const std::string to_contact =
        resume_game() + key_line("left") + wait_ticks(1) + key_line("space") + wait_ticks(27);
    HeadlessRun run = run_game(1, to_contact);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, 108, 65, 148, 105, fixture::orb_colour), 41 * 41) << "one step before";
    EXPECT_EQ(count_colour(run.screen, 286, 467, 409, 473, 10), 124 * 7);

    run = run_game(1, to_contact + wait_ticks(1));
    // A black square where the orb was, the bar 110 + 1 pixels long.
    EXPECT_EQ(count_colour(run.screen, 104, 65, 144, 105, 0), 41 * 41);
    EXPECT_EQ(count_colour(run.screen, 286, 467, 396, 473, 10), 111 * 7);
    EXPECT_EQ(get_pixel(run.screen, at(397, 470)), fixture::gauge_colour);

    // Out through the north edge into room 45 and back again.
    const std::string reenter = to_contact + wait_ticks(1) + key_line("up") + wait_ticks(20) + key_line("space") +
                                wait_polls(1) + key_line("down") + wait_ticks(2) + wait_polls(1) + key_line("space") +
                                wait_polls(1);
    run = run_game(1, reenter + key_line("space") + wait_ticks(2));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(orb_pixels_in_cell(run.screen, 2, 5), 0);
    run_game(1, reenter + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), (std::vector<std::string>{"55", "23", "66", "1", "1", "1", "1", "110"}));
    std::vector<int> orbs(108, 0);
    orbs[54] = 9;
    EXPECT_EQ(saved_orb_table(1), orbs);
}

TEST_F(OrbTest, BeforeTheTanksFirstMoveAttemptNoOrbMeetsIt) {
    // The tank never moves (space on tick 1), so its cell is still unknown;
    // the orb of cell (2, 3), level with it, runs left through the tank's cell
    // (2, 2) and on without contact.
    write_saved_game(1, {.tank_y = 65, .tank_x = 75});
    write_game_room(1, 55, {{2, 3, 10}});
    const HeadlessRun run = run_game(1, resume_game() + key_line("space") + wait_ticks(10));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, 80, 65, 120, 105, fixture::orb_colour), 41 * 41) << "the orb at x 80, alive";
    EXPECT_EQ(count_colour(run.screen, 286, 467, 409, 473, 10), 124 * 7) << "strength still 123";
}

TEST_F(OrbTest, AnOrbDestroyedOnItsStartCellLeavesNoPictureStandingThere) {
    // The tank is resumed in the orb's start cell (5, 5), overlapping the orb,
    // and pushes right: the orb's first step (left, 216) meets it in that cell,
    // and the black square of the contact cuts into the tank picture. Then it
    // drives left to the wall at (5, 2). The redraw after the contact blanks
    // the start cell as the floor it now is, so no piece of the old tank
    // picture stays there to catch the tank's ring on its way.
    write_saved_game(1, {.tank_y = 215, .tank_x = 250});
    write_game_room(1, 55, {{5, 5, 10}, {5, 2, 1}});
    const HeadlessRun run =
        run_game(1, resume_game() + key_line("right") + wait_ticks(2) + key_line("left") + wait_ticks(40));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, 286, 467, 396, 473, 10), 111 * 7) << "one contact";
    // Flush against the wall's right edge at 119: x 250 - 4k with x - 1 past it.
    EXPECT_EQ(count_colour(run.screen, 122, 215, 162, 255, fixture::tank_west_colour), 41 * 41);
    EXPECT_EQ(count_colour(run.screen, 120, 215, 419, 264, 0), 300 * 50 - 41 * 41) << "nothing else right of the wall";
}

struct StrengthCase {
    int before;
    int after;
    int bar_colour;
};

class StrengthTest : public OrbTest, public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(StrengthTest, BarAfterAContactAndTheLostScreenOnTheNextTick) {
    const StrengthCase& strength = GetParam();
    write_saved_game(1, {.strength = strength.before});
    write_game_room(1, 55, {{2, 2, 10}});
    // The end of the contact's tick.
    HeadlessRun run = run_game(1, resume_game() + wait_ticks(1));
    ASSERT_EQ(run.status, exit_script_ended);
    ASSERT_EQ(run.screen.mode->number, 12);
    const int left = std::min(286, 286 + strength.after);
    const int right = std::max(286, 286 + strength.after);
    EXPECT_EQ(count_colour(run.screen, left, 467, right, 473, strength.bar_colour), (right - left + 1) * 7);

    // The next tick.
    run = run_game(1, resume_game() + wait_ticks(1) + wait_polls(3));
    if (strength.after >= 1) {
        EXPECT_EQ(run.screen.mode->number, 12);
        return;
    }
    ASSERT_EQ(run.screen.mode->number, 7);
    EXPECT_EQ(text_row(run.screen, 5), std::string(14, ' ') + "YOU LOOSE !");
    EXPECT_EQ(text_row(run.screen, 15), "      GENERAL VEXOR WILL BE BACK!");
    EXPECT_EQ(text_row(run.screen, 16), "");
    EXPECT_EQ(count_colour(run.screen, 130, 55, 170, 95, fixture::orb_colour), 41 * 41);
    // A key ends the program.
    run = run_game(1, resume_game() + wait_ticks(1) + wait_polls(1) + key_line("space") + wait_polls(2));
    EXPECT_EQ(run.status, exit_ended);
}

// From 123, the contacts leave 110, 97, ..., 32, 19, 6 and then -7.
INSTANTIATE_TEST_SUITE_P(Contacts, StrengthTest,
                         ::testing::Values(StrengthCase{45, 32, 10}, StrengthCase{32, 19, 12}, StrengthCase{19, 6, 12},
                                           StrengthCase{6, -7, 12}));

TEST_F(OrbTest, SavedStrengthBelowOneLosesOnTheSecondTick) {
    write_saved_game(1, {.strength = 0});
    HeadlessRun run = run_game(1, resume_game() + wait_ticks(1));
    EXPECT_EQ(run.screen.mode->number, 12);
    run = run_game(1, resume_game() + wait_ticks(1) + wait_polls(3));
    EXPECT_EQ(run.screen.mode->number, 7);
}

TEST_F(OrbTest, CrossingAnEdgeOnTheLosingTickPutsTheLossOffByOneRoom) {
    // Strength 0 raises the signal at the end of tick 1; tick 2 crosses the
    // west edge first, which clears it; tick 1 in room 54 raises it again.
    write_saved_game(1, {.tank_x = 26, .strength = 0});
    const std::string crossed = resume_game() + key_line("left") + wait_ticks(1) + wait_polls(1) + key_line("space") +
                                wait_polls(1) + wait_ticks(1);
    HeadlessRun run = run_game(1, crossed);
    EXPECT_EQ(run.screen.mode->number, 12);
    run = run_game(1, crossed + wait_polls(3));
    EXPECT_EQ(run.screen.mode->number, 7);
}

}  // namespace
}  // namespace krz::test
