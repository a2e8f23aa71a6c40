// SPDX-License-Identifier: GPL-3.0-or-later
// The three programs: each plays its own episode, run as a process with a script.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

int run_program_with_script(int episode, const std::string& script) {
    write_file("script.txt", script);
    const std::string program = std::string(KRZ_GAME_PROGRAMS) + "/krz" + std::to_string(episode);
    const std::string command = "KRZ_SCRIPT=script.txt '" + program + "' >/dev/null 2>&1";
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

}  // namespace
}  // namespace krz::test
