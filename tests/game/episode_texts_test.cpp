// SPDX-License-Identifier: GPL-3.0-or-later
// Every text that differs between the three programs, as each one shows it on
// its screens, written out here letter by letter (blanks included) rather than
// taken from the game's own table, so that a slip in that table shows.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

// Checks the title, story, closing and won screens of each episode by running its program headless
// four times and comparing rows of the final screen with strings held here. One EpisodeScreens is
// the test parameter for one episode, and each run starts afresh with a script that leads just as
// far as the screen wanted. The expected strings pass through trimmed because a screen row comes
// back without its trailing blanks, so leading blanks are checked and trailing ones are not.
struct EpisodeScreens {
    int episode;
    const char* title_line;                 // row 26 from column 25
    std::array<const char*, 4> story;       // rows 3, 4, 5 and 7
    const char* direction_3;                // row 13
    const char* closing_heading;            // row 6
    std::vector<const char*> closing_list;  // rows 16, 18, 20
    const char* won_line_2;                 // row 15 from column 3
    const char* won_line_3;                 // row 16 from column 3
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EpisodeScreens; without it a failure would print the parameter as raw bytes.
void PrintTo(const EpisodeScreens& screens, std::ostream* out) { *out << "episode " << screens.episode; }

// Leading blanks set the column and must match exactly. The title of episode 2 begins with five
// blanks, so after the 24 the test puts in front, its first letter is expected in column 30.
const EpisodeScreens episodes[] = {
    {1,
     "EPISODE 1: The Zyndral",
     {" The Evil General Vexor is at WAR with your people.  You have stumbled",
      " into his labyrinth during a battle to save your home world from his", " evil minions...  You are lost!",
      " You must escape or die. Remember, your home world needs your help!"},
     " You must find keys to unlock the doors to gain access to the EXIT!",
     "                     This is episode 1 of 3:",
     {"                           Episode 2: Quorvane!", "                           Episode 3: Vexor's Lair!"},
     "    GENERAL VEXOR WILL BE BACK!",
     "       IN EPISODES 2 AND 3..."},
    {2,
     "     EPISODE 2: Quorvane",
     {" You have found the EXIT on episode 1 only to discover that you have gone",
      " deeper into his labyrinth!  You know now that you may have a chance",
      " to find the EVIL General Vexor himself!  Your search continues!",
      " You must find the secret way into his lair!.  Your home world needs you!"},
     " You must find keys to unlock the doors to gain access to the EXIT!",
     "                           This is episode 2 of 3:",
     {"                   Episode 1: The Evil Zyndral!", "                           Episode 2: Quorvane!",
      "                           Episode 3: Vexor's Lair!"},
     "    GENERAL VEXOR WILL BE BACK!",
     "           IN EPISODE 3..."},
    {3,
     "  EPISODE 3: General Vexor's Lair ",
     {" You have found the EXIT on episode 2! You are now ready to find the evil",
      " Vexor himself!  You know now that you may have a chance, but beware he", " is hidden well!",
      " You must find him!  Your home world needs your help!"},
     " You must find keys to unlock the doors to gain access to VEXOR!",
     "                           This is episode 3 of 3:",
     {"                   Episode 1: The Evil Zyndral!", "                           Episode 2: Quorvane!",
      "                           Episode 3: Vexor's Lair!"},
     "      GENERAL VEXOR HAS LOST!",
     ""},
};

class EpisodeTextsTest : public ::testing::TestWithParam<EpisodeScreens> {
protected:
    // As a member it is constructed before SetUp runs, so the pictures are written after the
    // scratch folder exists, and it outlives the whole test body.
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(GetParam().episode); }
};

TEST_P(EpisodeTextsTest, EachScreenShowsTheEpisodesOwnTexts) {
    const EpisodeScreens& expected = GetParam();
    const int episode = expected.episode;

    const HeadlessRun title = run_game(episode, "");
    EXPECT_EQ(text_row(title.screen, 26), trimmed(std::string(24, ' ') + expected.title_line));

    // The closing run below extends this same script with the space key, so a change to the path
    // into the story moves both screens.
    const std::string story_script = key_line("3") + wait_polls(3);
    const HeadlessRun story = run_game(episode, story_script);
    const int story_rows[] = {3, 4, 5, 7};
    for (std::size_t i = 0; i < expected.story.size(); ++i) {
        EXPECT_EQ(text_row(story.screen, story_rows[i]), trimmed(expected.story[i])) << "S" << i + 1;
    }
    EXPECT_EQ(text_row(story.screen, 13), trimmed(expected.direction_3));

    const HeadlessRun closing = run_game(episode, story_script + key_line("space") + wait_polls(3));
    EXPECT_EQ(text_row(closing.screen, 6), trimmed(expected.closing_heading));
    // Rows between and after the entries must be blank too. Row 18 gives entry 1 and is listed;
    // row 19 also gives entry 1 but is odd, so it must be empty. Episode 1 has two entries, so its
    // row 20 (entry 2) must be empty as well.
    for (int row = 16; row <= 21; ++row) {
        const auto entry = static_cast<std::size_t>(row - 16) / 2;
        const bool listed = row % 2 == 0 && entry < expected.closing_list.size();
        EXPECT_EQ(text_row(closing.screen, row), listed ? trimmed(expected.closing_list[entry]) : "") << "row " << row;
    }

    // Only this run goes on into play, so the room is written just before it. The mode is asserted
    // first because the row checks mean nothing on another screen.
    write_game_room(episode, 55, {{3, 2, 18}});
    const HeadlessRun won = run_game(episode, start_new_game() + wait_ticks(2) + wait_polls(2));
    ASSERT_EQ(won.screen.mode->number, 7);
    EXPECT_EQ(text_row(won.screen, 15), trimmed(std::string("  ") + expected.won_line_2));
    // Episode 3 has no third line, and its row reads back as an empty string. Adding the two
    // blanks regardless would then compare "  " with "" and fail.
    const std::string line_3 = trimmed(expected.won_line_3);
    EXPECT_EQ(text_row(won.screen, 16), line_3.empty() ? "" : "  " + line_3);
}

INSTANTIATE_TEST_SUITE_P(Episodes, EpisodeTextsTest, ::testing::ValuesIn(episodes),
                         [](const auto& test_case) { return "episode_" + std::to_string(test_case.param.episode); });

}  // namespace
}  // namespace krz::test
