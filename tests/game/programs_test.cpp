// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs: each plays its own episode, run as a process with a script.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

int run_program_with_script(int episode, const std::string& script, const std::string& arguments = "") {
    write_file("script.txt", script);
    const std::string program = std::string(KRZ_GAME_PROGRAMS) + "/krz" + std::to_string(episode);
    const std::string command = "KRZ_SCRIPT=script.txt '" + program + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramTest : public ::testing::TestWithParam<int> {
protected:
    ScratchDir scratch;
};

TEST_P(ProgramTest, PlaysItsOwnEpisode) {
    const int episode = GetParam();
    write_game_pictures(episode);
    // Quit from the menu: the program ends itself.
    EXPECT_EQ(run_program_with_script(episode, key_line("4") + wait_polls(3)), exit_ended);
    // Save on the first tick: the episode's own slot.
    EXPECT_EQ(run_program_with_script(episode, start_new_game() + quit_and_answer("y")), exit_ended);
    EXPECT_EQ(saved_lines(episode), (std::vector<std::string>{"55", "70", "75", "1", "1", "1", "1", "123"}));
    // The other episodes find none of their pictures.
    for (int other = 1; other <= 3; ++other) {
        if (other != episode) {
            EXPECT_EQ(run_program_with_script(other, wait_polls(3)), exit_failed) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Episodes, ProgramTest, ::testing::Values(1, 2, 3));

TEST(ProgramRoom, ANewGameStartsAtOnceInTheRoomNamed) {
    struct Case {
        std::initializer_list<CellCode> cells;
        std::string tank_y, tank_x;
    };
    // No title: the script starts at the room's entry wait, and its key and
    // one poll bring the first read of tick 1. Room 45's cell (2, 2), then the
    // first empty cell row by row within the edge rows and columns.
    const Case cases[] = {
        {{}, "70", "75"},
        {{{2, 2, 1}}, "70", "125"},
        {{{2, 2, 1}, {2, 3, 14}, {2, 4, 6}}, "70", "225"},
        {{{2, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 8, 1}, {2, 9, 1}, {2, 10, 1}, {2, 11, 1}},
         "120", "75"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        write_game_pictures(1);
        write_game_room(1, 45, c.cells);
        EXPECT_EQ(run_program_with_script(1, key_line("space") + wait_polls(1) + quit_and_answer("y"), "--room 45"),
                  exit_ended);
        EXPECT_EQ(saved_lines(1), (std::vector<std::string>{"45", c.tank_y, c.tank_x, "1", "1", "1", "1", "123"}));
    }
}

}  // namespace
}  // namespace krz::test
