// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen, its menu and the story screens.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/episode_texts.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

// The menu picture is PSET at (220, 140): its colour there tells that the menu is up.
bool menu_shown(const Screen& screen) { return get_pixel(screen, at(220, 140)) == fixture::menu_colour; }

class TitleTest : public ::testing::TestWithParam<int> {
protected:
    int episode() const { return GetParam(); }
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(episode()); }
};

TEST_P(TitleTest, TitleShowsEpisodeLineAndVersionThenWaitsWithoutMenu) {
    const HeadlessRun run = run_game(episode(), "");
    EXPECT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(run.screen.mode->number, 12);
    const game::EpisodeTexts& texts = game::episode_texts(episode());
    const std::string line = text_row(run.screen, 26);
    EXPECT_EQ(line, std::string(24, ' ') + trimmed(texts.title_line));
    EXPECT_EQ(run.screen.cell(26, 25).colour, 15);
    EXPECT_EQ(text_row(run.screen, 27), std::string(39, ' ') + "v1.1");
    EXPECT_EQ(run.screen.cell(27, 40).colour, 14);
    // Blue band, red band, black field, the two title pictures ORed on.
    EXPECT_EQ(get_pixel(run.screen, at(1, 1)), 1);
    EXPECT_EQ(get_pixel(run.screen, at(10, 10)), 4);
    EXPECT_EQ(get_pixel(run.screen, at(18, 18)), 0);
    EXPECT_EQ(get_pixel(run.screen, at(0, 0)), 0);
    EXPECT_EQ(get_pixel(run.screen, at(135, 105)), fixture::title1_colour);
    EXPECT_EQ(get_pixel(run.screen, at(135, 221)), fixture::title2_colour);
    EXPECT_FALSE(menu_shown(run.screen));
}

TEST_P(TitleTest, KeyThatEndsTitleWaitIsTheMenuChoice) {
    // "4" at the title wait quits at once: mode 9, cleared, the program ends itself.
    const HeadlessRun run = run_game(episode(), key_line("4") + wait_polls(5));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.screen.mode->number, 9);
}

TEST_P(TitleTest, OtherKeysOnlyDismissTheWaitAndTheMenuIgnoresThem) {
    const HeadlessRun run = run_game(episode(), key_line("x") + wait_polls(1) + key_line("left 5 a") + wait_polls(20));
    EXPECT_EQ(run.status, exit_script_ended);
    EXPECT_TRUE(menu_shown(run.screen));
    const HeadlessRun quit = run_game(episode(), key_line("x") + wait_polls(3) + key_line("4") + wait_polls(3));
    EXPECT_EQ(quit.status, exit_ended);
}

TEST_P(TitleTest, StoryScreensShowTheEpisodesTexts) {
    const game::EpisodeTexts& texts = game::episode_texts(episode());
    // First screen: the story, the directions and the warnings.
    HeadlessRun run = run_game(episode(), key_line("3") + wait_polls(3));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(text_row(run.screen, 1), " This is the story...");
    EXPECT_EQ(run.screen.cell(1, 2).colour, 14);
    EXPECT_EQ(text_row(run.screen, 3), trimmed(texts.story[0]));
    EXPECT_EQ(text_row(run.screen, 5), trimmed(texts.story[2]));
    EXPECT_EQ(text_row(run.screen, 7), trimmed(texts.story[3]));
    EXPECT_EQ(run.screen.cell(3, 2).colour, 10);
    EXPECT_EQ(text_row(run.screen, 9), " Directions:");
    EXPECT_EQ(text_row(run.screen, 11), " Use your Arrow Keys to control movement and your space bar to stop.");
    EXPECT_EQ(text_row(run.screen, 13), trimmed(texts.direction_3));
    EXPECT_EQ(run.screen.cell(11, 2).colour, 11);
    EXPECT_EQ(text_row(run.screen, 24), " Beware: The keys are protected by EVIL Orbs that guard the Labyrinth,");
    EXPECT_EQ(text_row(run.screen, 28), " may get caught!");
    EXPECT_EQ(run.screen.cell(28, 2).colour, 9);
    // The pictures are XORed over the text: the orb at (450, 265) on a blank row.
    EXPECT_EQ(get_pixel(run.screen, at(470, 285)), fixture::orb_colour);

    // Closing screen: heading at row 6, the episode list from row 16.
    run = run_game(episode(), key_line("3") + wait_polls(3) + key_line("space") + wait_polls(3));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(text_row(run.screen, 6), trimmed(texts.closing_heading));
    EXPECT_EQ(run.screen.cell(6, 30).colour, 13);
    EXPECT_EQ(text_row(run.screen, 16), trimmed(texts.closing_list[0]));
    EXPECT_EQ(text_row(run.screen, 17), "");
    EXPECT_EQ(text_row(run.screen, 18), trimmed(texts.closing_list[1]));
    EXPECT_EQ(text_row(run.screen, 20), episode() == 1 ? "" : trimmed(texts.closing_list[2]));
    EXPECT_EQ(run.screen.cell(16, 30).colour, 11);
}

TEST_P(TitleTest, AfterTheStoryTheTitleLineIsLightCyanAndWaitsAgain) {
    const HeadlessRun run = run_game(episode(), key_line("3") + wait_polls(3) + key_line("space") + wait_polls(3) +
                                                    key_line("space") + wait_polls(3));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(run.screen.cell(26, 30).colour, 11);
    EXPECT_FALSE(menu_shown(run.screen));
}

TEST_P(TitleTest, StoryKeysStayQueuedAndAOneStartsANewGame) {
    // "1" turns the first page, "x" the second, "y" ends the title wait: the menu
    // then reads the queued keys oldest first and starts a game on the "1".
    const HeadlessRun run = run_game(episode(), key_line("3") + wait_polls(3) + key_line("1") + wait_polls(3) +
                                                    key_line("x") + wait_polls(3) + key_line("y") + wait_polls(3));
    ASSERT_EQ(run.status, exit_script_ended);
    // In play: the frame is drawn and the menu picture is gone.
    EXPECT_EQ(get_pixel(run.screen, at(1, 1)), fixture::border_colour);
    EXPECT_FALSE(menu_shown(run.screen));
}

TEST_P(TitleTest, MissingPictureStopsWithFileNotFoundNamingIt) {
    std::filesystem::remove("exit01" + episode_suffix(episode()));
    const HeadlessRun run = run_game(episode(), wait_polls(5));
    EXPECT_EQ(run.status, exit_failed);
    std::string all;
    for (int row = 1; row <= run.screen.mode->rows; ++row) all += text_row(run.screen, row) + "\n";
    EXPECT_NE(all.find("File not found"), std::string::npos) << all;
    EXPECT_NE(all.find("exit01" + episode_suffix(episode())), std::string::npos) << all;
}

TEST_P(TitleTest, PictureLargerThanItsStorageIsRefused) {
    // A tank of 100 x 100 pixels needs 5204 bytes; its storage holds 2800.
    write_game_picture(episode(), "tanks", 100, 100, 6);
    const HeadlessRun run = run_game(episode(), wait_polls(5));
    EXPECT_EQ(run.status, exit_failed);
    std::string all;
    for (int row = 1; row <= run.screen.mode->rows; ++row) all += text_row(run.screen, row) + "\n";
    EXPECT_NE(all.find("Bad file mode"), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Episodes, TitleTest, ::testing::Values(1, 2, 3));

TEST(TitleFiles, EachEpisodeReadsItsOwnSuffixAndTheSharedTitlePictures) {
    ScratchDir scratch;
    write_game_pictures(2);
    // Episode 1 finds no pictures of its own.
    EXPECT_EQ(run_game(1, wait_polls(3)).status, exit_failed);
    EXPECT_EQ(run_game(2, wait_polls(3)).status, exit_script_ended);
    EXPECT_TRUE(std::filesystem::exists("title1.123"));
    EXPECT_FALSE(std::filesystem::exists("title1.002"));
}

}  // namespace
}  // namespace krz::test
