// SPDX-License-Identifier: GPL-3.0-or-later
// What the game tells the driver it waits for, screen by screen, so that
// touch controls and game controllers offer the right choices: the title's
// four choices, play, the save question's two answers, any key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

using Asked = std::vector<std::string>;

const std::string title = "choice 1 2 3 4";
const std::string save_question = "choice y\r n\r";

struct AsksCase {
    const char* name;
    std::string script;
    Asked asked;
};

const AsksCase asks_cases[] = {
    // The key that ends the title's wait is the menu's choice: offered from the start.
    {"TitleOffersTheMenu", "wait 3\n", {title}},
    {"NewGamePlaysThenAsksToSave", start_new_game() + key_line("q") + wait_polls(5), {title, "play", save_question}},
    // The story's pages want any key; the title is offered again after them.
    {"StoryWantsAnyKey", "wait 3\nkey 3\nwait 30\nkey space\nwait 30\nkey space\nwait 30\n", {title, "key", title}},
    // Resuming without a saved game: the failure screen wants any key.
    {"FailureScreenWantsAnyKey", "wait 3\nkey 2\nwait 30\n", {title, "key"}},
};

class GameAsksTest : public ::testing::TestWithParam<AsksCase> {
protected:
    ScratchDir scratch;
    void SetUp() override {
        write_game_pictures(1);
        write_game_room(1, 55, {});
    }
};

TEST_P(GameAsksTest, TellsTheDriverWhatItWaitsFor) {
    const HeadlessRun run = run_game(1, GetParam().script);
    EXPECT_EQ(run.asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameAsksTest, ::testing::ValuesIn(asks_cases),
                         [](const ::testing::TestParamInfo<AsksCase>& param) { return std::string(param.param.name); });

// The choices offered are the ones the screen takes: each, pressed as
// offered, does what the title and the question say it does.
TEST(GameAsks, EachOfferedChoiceIsTakenByItsScreen) {
    ScratchDir scratch;
    write_game_pictures(1);
    write_game_room(1, 55, {});
    // "Save and quit": y, then Enter, keeps the game.
    HeadlessRun run = run_game(1, start_new_game() + quit_and_answer("y"));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(saved_lines(1).size(), 8u);
    // "Resume" takes it up again, and "Quit without saving", n then Enter,
    // leaves it as it was.
    const std::vector<std::string> before = saved_lines(1);
    run = run_game(1, resume_game() + quit_and_answer("n"));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.asked, (Asked{title, "play", save_question}));
    EXPECT_EQ(saved_lines(1), before);
    // "Quit" at the title.
    run = run_game(1, "wait 3\nkey 4\nwait 30\n");
    EXPECT_EQ(run.status, exit_ended);
}

}  // namespace
}  // namespace krz::test
