// SPDX-License-Identifier: GPL-3.0-or-later
// The tank in play: walls stop it by their pixels, keys are taken from the
// cell ahead, doors open with their keys, the exit wins, edges change rooms.
//
// A new game starts with the tank at x 75, y 70 in cell (2, 2) of room 55,
// moving down four pixels a tick once the entry wait is over.

#include <gtest/gtest.h>

#include "game/episode_texts.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

class TankTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
    static std::vector<std::string> numbers(int room, int y, int x, std::array<int, 4> keys, int strength) {
        std::vector<std::string> lines;
        for (int value : {room, y, x, keys[0], keys[1], keys[2], keys[3], strength})
            lines.push_back(std::to_string(value));
        return lines;
    }
};

struct WallCase {
    const char* name;
    int code;                   // in cell (4, 2), below the tank's way down
    const char* black_picture;  // this picture drawn black, or none
    int expected_y;             // after 20 ticks
};

class WallTest : public TankTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, PixelsAroundTheTankDecideWhetherItMoves) {
    const WallCase& wall = GetParam();
    if (wall.black_picture != nullptr) write_game_picture(1, wall.black_picture, 50, 50, 0);
    write_game_room(1, 55, {{4, 2, wall.code}});
    const HeadlessRun run = run_game(1, start_new_game() + wait_ticks(20) + quit_and_answer("y"));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(saved_lines(1), numbers(55, wall.expected_y, 75, {1, 1, 1, 1}, 123));
}

// Unblocked, 20 ticks take the tank from y 70 to 150; a picture at y 165 stops
// it at 122, where one more step would put its ring on the picture.
INSTANTIATE_TEST_SUITE_P(Walls, WallTest,
                         ::testing::Values(WallCase{"wall_block", 1, nullptr, 122},
                                           WallCase{"wall_piece", 17, nullptr, 122},
                                           WallCase{"closed_door", 2, nullptr, 122},
                                           WallCase{"black_wall_picture", 11, "sqwall02", 150},
                                           WallCase{"unknown_code", 42, nullptr, 150}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TankTest, StartRoomOverlayStopsTheTankLikeAWall) {
    // krzkeys1 lies at (250, 180) in room 55 only.
    for (const int room : {55, 56}) {
        write_saved_game(1, {.room = room, .tank_y = 100, .tank_x = 250});
        run_game(1, resume_game() + wait_ticks(12) + quit_and_answer("y"));
        EXPECT_EQ(saved_lines(1), numbers(room, room == 55 ? 136 : 148, 250, {1, 1, 1, 1}, 123));
    }
}

TEST_F(TankTest, BlockedMoveStillTurnsTheTank) {
    // Moving right, then down against the wall below: the tank stays but faces down.
    write_game_room(1, 55, {{3, 2, 1}});
    const HeadlessRun run =
        run_game(1, start_new_game() + key_line("right") + wait_ticks(1) + key_line("down") + wait_ticks(1));
    EXPECT_EQ(count_colour(run.screen, 79, 70, 119, 110, fixture::tank_south_colour), 41 * 41);
}

TEST_F(TankTest, KeyIsTakenFromTheNeighbouringCellWithItsIconInTheStatusRow) {
    // Tick 1 looks at the tank's own cell and the key picture below blocks the
    // step; tick 2 looks down and takes the key before the tank touches it.
    write_game_room(1, 55, {{3, 2, 7}});
    const HeadlessRun run = run_game(1, start_new_game() + wait_ticks(2));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, cell_x(2), cell_y(3), cell_x(2) + 49, cell_y(3) + 49, fixture::key_colour), 0);
    EXPECT_EQ(count_colour(run.screen, 75, 74, 115, 114, fixture::tank_south_colour), 41 * 41);
    // The green key icon, and no other.
    EXPECT_EQ(get_pixel(run.screen, at(507, 468)), 10);
    for (int slot = 2; slot <= 4; ++slot) {
        EXPECT_EQ(count_colour(run.screen, 483 + 20 * slot, 467, 496 + 20 * slot, 476, 0), 14 * 10) << slot;
    }
    // The frame and gauge are drawn again.
    EXPECT_EQ(get_pixel(run.screen, at(1, 1)), fixture::border_colour);

    const HeadlessRun saved = run_game(1, start_new_game() + wait_ticks(2) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, 74, 75, {2, 1, 1, 1}, 123));
}

TEST_F(TankTest, DoorOpensAtTheFirstStepTowardsItWithItsKeyCarried) {
    // Key of code 7 below the tank, its door (code 2) four cells further down.
    write_game_room(1, 55, {{3, 2, 7}, {6, 2, 2}});
    const HeadlessRun run = run_game(1, start_new_game() + wait_ticks(45));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, cell_x(2), cell_y(6), cell_x(2) + 49, cell_y(6) + 49, fixture::door_colour), 0);
    EXPECT_EQ(get_pixel(run.screen, at(507, 468)), 10);  // a used key keeps its icon

    run_game(1, start_new_game() + wait_ticks(45) + quit_and_answer("y"));
    // Key at tick 2 (y 74), then 43 steps down, through the door's cell.
    EXPECT_EQ(saved_lines(1), numbers(55, 246, 75, {3, 1, 1, 1}, 123));
}

TEST_F(TankTest, DoorOfAnotherColourStaysClosed) {
    write_game_room(1, 55, {{3, 2, 7}, {6, 2, 3}});
    run_game(1, start_new_game() + wait_ticks(45) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, 222, 75, {2, 1, 1, 1}, 123));
}

TEST_F(TankTest, FirstMoveOfAGameExaminesTheTanksOwnCell) {
    write_game_room(1, 55, {{2, 2, 8}});
    run_game(1, start_new_game() + wait_ticks(1) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, 74, 75, {1, 2, 1, 1}, 123));
}

TEST_F(TankTest, FirstStepAfterATurnExaminesTheCellInTheOldDirection) {
    // Moving down (blocked by the key's picture), then left: the first step to
    // the left still looks down and takes the key below the tank.
    write_game_room(1, 55, {{3, 2, 8}});
    run_game(1, start_new_game() + wait_ticks(1) + key_line("left") + wait_ticks(1) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, 70, 71, {1, 2, 1, 1}, 123));
}

TEST_F(TankTest, KeyWhoseDoorIsOpenIsInvisibleYetTakenAgainAndItsDoorClosesOnReentry) {
    // The tank starts in row 1 above the key (code 7) with the key's door open.
    write_saved_game(1, {.tank_y = 27, .keys = {3, 1, 1, 1}});
    write_game_room(1, 55, {{2, 2, 7}, {2, 4, 2}});
    const auto door_pixels = [](const Screen& screen) {
        return count_colour(screen, cell_x(4), cell_y(2), cell_x(4) + 49, cell_y(2) + 49, fixture::door_colour);
    };
    HeadlessRun run = run_game(1, resume_game());
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, cell_x(2), cell_y(2), cell_x(2) + 49, cell_y(2) + 49, fixture::key_colour), 0);
    EXPECT_EQ(door_pixels(run.screen), 0);

    // Tick 2 takes the key again; the door stays open in this visit, whose grid has lost it.
    const std::string take_key = resume_game() + wait_ticks(2);
    run = run_game(1, take_key);
    EXPECT_EQ(get_pixel(run.screen, at(507, 468)), 10);
    EXPECT_EQ(door_pixels(run.screen), 0);

    // Up into room 45 and back down into 55: read again, the door is closed.
    const std::string reenter = take_key + key_line("up") + wait_ticks(4) + wait_polls(1) + key_line("space") +
                                wait_polls(1) + key_line("down") + wait_ticks(1) + wait_polls(1) + key_line("space") +
                                wait_polls(1);
    run = run_game(1, reenter);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(door_pixels(run.screen), 49 * 49);  // its last column and row blanked by its neighbours
    run_game(1, reenter + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, 23, 75, {2, 1, 1, 1}, 123));
}

struct KeyRingCase {
    int code;
    int pair;
    int expected_y;
};

class KeyRingTest : public TankTest, public ::testing::WithParamInterface<KeyRingCase> {};

TEST_P(KeyRingTest, OnlyTheKeyOfCode9StillLetsTheRingUndoTheStep) {
    // The tank at x 79 has a wall touching its right side, so every step is
    // blocked by the wall test; taking a key skips the test except for code 9.
    write_saved_game(1, {.tank_x = 79});
    write_game_room(1, 55, {{3, 2, GetParam().code}, {2, 3, 1}});
    run_game(1, resume_game() + wait_ticks(2) + quit_and_answer("y"));
    std::array<int, 4> keys{1, 1, 1, 1};
    keys[static_cast<std::size_t>(GetParam().pair)] = 2;
    EXPECT_EQ(saved_lines(1), numbers(55, GetParam().expected_y, 79, keys, 123));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRingTest,
                         ::testing::Values(KeyRingCase{9, 3, 70}, KeyRingCase{7, 0, 74}, KeyRingCase{8, 1, 74},
                                           KeyRingCase{6, 2, 74}));

class ExitTest : public ::testing::TestWithParam<int> {
protected:
    ScratchDir scratch;
};

TEST_P(ExitTest, ReachingTheExitShowsTheEpisodesWonScreen) {
    const int episode = GetParam();
    write_game_pictures(episode);
    write_game_room(episode, 55, {{3, 2, 18}});
    const HeadlessRun run = run_game(episode, start_new_game() + wait_ticks(2) + wait_polls(2));
    ASSERT_EQ(run.status, exit_script_ended);
    ASSERT_EQ(run.screen.mode->number, 7);
    const game::EpisodeTexts& texts = game::episode_texts(episode);
    EXPECT_EQ(text_row(run.screen, 5), std::string(14, ' ') + "YOU WIN!!!");
    EXPECT_EQ(text_row(run.screen, 15), "  " + trimmed(texts.won_line_2));
    EXPECT_EQ(text_row(run.screen, 16), trimmed(texts.won_line_3).empty() ? "" : "  " + trimmed(texts.won_line_3));
    const int colour = episode == 3 ? fixture::exit_colour : fixture::tank_north_colour;
    EXPECT_EQ(count_colour(run.screen, 130, 55, 170, 95, colour), 41 * 41);

    // A key ends the program.
    const HeadlessRun ended = run_game(episode, start_new_game() + wait_ticks(2) + key_line("space") + wait_polls(2));
    EXPECT_EQ(ended.status, exit_ended);
}

INSTANTIATE_TEST_SUITE_P(Episodes, ExitTest, ::testing::Values(1, 2, 3));

TEST_F(TankTest, KeyDoorAndExitAcrossThreeRoomsWinTheGame) {
    // Straight down from room 55: its key, the door in room 65, the exit in
    // room 75. A down arrow every 20 polls ends each room entry's wait.
    // Without the key the door holds the tank in room 65.
    for (const int key_code : {7, 0}) {
        write_game_room(1, 55, {{3, 2, key_code}});
        write_game_room(1, 65, {{3, 2, 2}});
        write_game_room(1, 75, {{3, 2, 18}});
        std::string script = start_new_game();
        for (int i = 0; i < 60; ++i) script += key_line("down") + wait_polls(20);
        const HeadlessRun run = run_game(1, script);
        if (key_code == 0) {
            EXPECT_EQ(run.status, exit_script_ended);
            EXPECT_EQ(run.screen.mode->number, 12);
            continue;
        }
        EXPECT_EQ(run.status, exit_ended);
        EXPECT_EQ(run.screen.mode->number, 7);
        EXPECT_EQ(text_row(run.screen, 5), std::string(14, ' ') + "YOU WIN!!!");
    }
}

struct CrossingCase {
    const char* name;
    int room, y, x;
    const char* arrow;
    int new_room, new_y, new_x;
};

class CrossingTest : public TankTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTest, CrossingAnEdgeEntersTheNeighbourAtTheOppositeLimit) {
    // Two steps take the tank to the limit and past it; the third tick sees
    // the crossing, clears the play area and enters the room, which waits.
    const CrossingCase& crossing = GetParam();
    write_saved_game(1, {.room = crossing.room, .tank_y = crossing.y, .tank_x = crossing.x});
    const std::string to_the_new_room =
        resume_game() + key_line(crossing.arrow) + wait_ticks(2) + wait_polls(1) + key_line("space") + wait_polls(1);
    const HeadlessRun run = run_game(1, to_the_new_room);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, crossing.new_x, crossing.new_y, crossing.new_x + 40, crossing.new_y + 40, 0), 0)
        << "the tank is drawn at its place in the new room";
    run_game(1, to_the_new_room + quit_and_answer("y"));
    const std::vector<std::string> lines = saved_lines(1);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::to_string(crossing.new_room));
    EXPECT_EQ(lines[1], std::to_string(crossing.new_y));
    EXPECT_EQ(lines[2], std::to_string(crossing.new_x));
}

INSTANTIATE_TEST_SUITE_P(Edges, CrossingTest,
                         ::testing::Values(CrossingCase{"west_56_to_55", 56, 70, 30, "left", 55, 70, 574},
                                           CrossingCase{"east_55_to_56", 55, 70, 570, "right", 56, 70, 26},
                                           CrossingCase{"north_15_to_5", 15, 27, 75, "up", 5, 415, 75},
                                           CrossingCase{"south_45_to_55", 45, 411, 75, "down", 55, 23, 75}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct DoorwayCase {
    const char* name;
    int doorway_code;        // cell (4, 12) of room 45, the opening to room 46 under a wall at (3, 12)
    int tank_y;              // the tank drives along row 4, whose cells start at y 165
    std::string back_in_45;  // from the first read of a tick, the tank at x 574 on its way back
    int expected_y, expected_x;
    int k1;
};

class DoorwayTest : public TankTest, public ::testing::WithParamInterface<DoorwayCase> {};

TEST_P(DoorwayTest, AnOpenedDoorsCellIsFloorOnceItsRoomIsEnteredAgain) {
    // The tank carries the door's key, opens the door, drives through its cell
    // into room 46 and comes back. Opening makes the cell floor, whose black
    // square covers the last pixel row (y 164) of the wall above; on the way
    // back the room is read again and the opened door's cell is blanked as
    // floor once more, so a tank at y 165 drives through as over any floor.
    const DoorwayCase& doorway = GetParam();
    write_game_room(1, 45, {{3, 12, 1}, {4, 12, doorway.doorway_code}});
    // Each run resumes from the start and saves where it ends.
    const auto run_and_save = [&](const std::string& script) {
        write_saved_game(1, {.room = 45, .tank_y = doorway.tank_y, .tank_x = 478, .keys = {2, 1, 1, 1}});
        run_game(1, resume_game() + script + quit_and_answer("y"));
    };
    const std::string end_entry_wait = wait_polls(1) + key_line("space") + wait_polls(1);
    const std::string into_46 = key_line("right") + wait_ticks(30) + end_entry_wait;
    run_and_save(into_46);
    ASSERT_EQ(saved_lines(1), numbers(46, doorway.tank_y, 26, {doorway.k1, 1, 1, 1}, 123));

    run_and_save(into_46 + key_line("left") + wait_ticks(5) + end_entry_wait + doorway.back_in_45);
    EXPECT_EQ(saved_lines(1), numbers(45, doorway.expected_y, doorway.expected_x, {doorway.k1, 1, 1, 1}, 123));
}

INSTANTIATE_TEST_SUITE_P(
    Doorways, DoorwayTest,
    ::testing::Values(DoorwayCase{"floor_at_the_rows_top", 0, 165, key_line("left") + wait_ticks(10), 165, 534, 2},
                      DoorwayCase{"opened_door_at_the_rows_top", 2, 165, key_line("left") + wait_ticks(10), 165, 534,
                                  3},
                      DoorwayCase{"opened_door_a_step_lower", 2, 169, key_line("left") + wait_ticks(10), 169, 534, 3}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TankTest, OnTheOuterEdgeOfTheMapTheTankGoesOnUntilTheFrameStopsIt) {
    // Room 41 has no west neighbour: the tank passes x 26 and stops at 22,
    // where one more step would put its ring on the frame tiles.
    write_saved_game(1, {.room = 41, .tank_x = 30});
    run_game(1, resume_game() + key_line("left") + wait_ticks(6) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(41, 70, 22, {1, 1, 1, 1}, 123));
}

struct CommandCase {
    const char* name;
    std::string script;  // from the first read of tick 1, ending at the first read of a tick
    int y, x;
};

class CommandTest : public TankTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, CommandsOfATick) {
    run_game(1, start_new_game() + GetParam().script + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers(55, GetParam().y, GetParam().x, {1, 1, 1, 1}, 123));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CommandTest,
    ::testing::Values(
        // Without a key the tank keeps moving down.
        CommandCase{"keeps_moving", wait_ticks(3), 82, 75},
        CommandCase{"arrow_repeats", key_line("right") + wait_ticks(3), 70, 87},
        CommandCase{"space_stops", wait_ticks(1) + key_line("space") + wait_ticks(3), 74, 75},
        CommandCase{"unknown_key_stops", wait_ticks(1) + key_line("z") + wait_ticks(3), 74, 75},
        // A key that arrives at the tick's second read is lost, and that tick
        // acts on its (empty) first read: nothing at all happens.
        CommandCase{"key_between_reads_lost", wait_polls(1) + key_line("left") + wait_polls(1) + wait_ticks(3), 82, 75},
        // Two keys in one tick: the first is the command, the second is lost.
        CommandCase{"second_key_of_a_tick_lost", key_line("right up") + wait_ticks(2), 70, 83},
        // The pause waits for a new key and leaves it queued as the next command.
        CommandCase{"pause_then_arrow",
                    key_line("p") + wait_ticks(1) + wait_polls(10) + key_line("right") + wait_polls(1) + wait_ticks(3),
                    70, 87},
        CommandCase{"speed_and_debug_keys_do_not_move", key_line("s") + wait_ticks(2) + key_line("G") + wait_ticks(2),
                    70, 75}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TankTest, DebugDisplayShowsPositionOrbDirectionAndStrength) {
    const HeadlessRun run = run_game(1, start_new_game() + key_line("g") + wait_ticks(2));
    ASSERT_EQ(run.status, exit_script_ended);
    const std::string row = text_row(run.screen, 1);
    EXPECT_EQ(row.substr(4, 3), " 5 ") << row;
    EXPECT_EQ(row.substr(24, 28), " Grid: 55 Row: 70 Column 75 ") << row;
    EXPECT_EQ(row.substr(64), "strength: 123") << row;
}

}  // namespace
}  // namespace krz::test
