// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the episode question, the pictures and the main menu.

#include "editor/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "machine/program_main.h"
#include "platform/headless/headless_driver.h"
#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

// Drives the editor with scripts from the episode question through loading the pictures to the
// main menu, and judges each run by its exit status and final screen. The parameterised tests feed
// tables of answers, menu choices and visited screens through one script pattern each. Pictures
// have to be written before a run, because the editor loads them once the episode is known. A run
// that ends because the script is used up has another status than one where the editor quits or
// fails, and the tests rely on that difference.
struct EpisodeCase {
    std::vector<const char*> refused;
    int episode;
};
void PrintTo(const EpisodeCase& c, std::ostream* out) { *out << "episode " << c.episode; }

class EpisodeQuestion : public testing::TestWithParam<EpisodeCase> {};

// Only the pictures of the episode finally chosen exist, so a refused
// answer that was taken would fail on loading.
TEST_P(EpisodeQuestion, AsksAgainUntilOneTwoOrThree) {
    ScratchDir dir;
    write_editor_pictures(GetParam().episode);
    std::string script;
    // Each refused answer is entered in full, so the question has to come back before the next
    // one; start_editor then gives the accepted episode.
    for (const char* answer : GetParam().refused) script += typed(answer) + keys("enter");
    script += start_editor(GetParam().episode);
    const HeadlessRun run = run_editor_script(script);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(full_row(run.screen, 22).substr(29, 18), "      EPISODE:  " + std::to_string(GetParam().episode) + " ");
    EXPECT_TRUE(screen_shows(run.screen, "Select ? "));
}

// The lists hold the whole numbers on both sides of the range, fractions that rounding would turn
// into an episode, and text that is no number. The empty list is the direct way in.
INSTANTIATE_TEST_SUITE_P(Menu, EpisodeQuestion,
                         testing::Values(EpisodeCase{{}, 1}, EpisodeCase{{"0", "4"}, 2},
                                         EpisodeCase{{"2.5", "-1", "3.0001"}, 3}, EpisodeCase{{"abc", "1,2"}, 1}));

// The window is named after the episode once it is chosen; a refused answer
// names nothing.
TEST(Menu, NamesTheWindowAfterTheChosenEpisode) {
    // The test brings its own driver instead of calling run_editor_script, so that the recorded
    // titles can still be read after the run.
    struct TitledDriver : HeadlessDriver {
        using HeadlessDriver::HeadlessDriver;
        // The title is copied into a string, because a view may not outlive the call.
        void name_window(std::string_view title) override { titles.emplace_back(title); }
        std::vector<std::string> titles;
    };
    ScratchDir dir;
    write_editor_pictures(2);
    std::string error;
    auto lines = parse_script(typed("4") + keys("enter") + start_editor(2), error);
    ASSERT_TRUE(lines) << error;
    TitledDriver driver(std::move(*lines));
    EXPECT_EQ(run_on_driver(editor::run_editor, driver).status, exit_script_ended);
    // Comparing the whole list also shows that the window was named just once and that the refused
    // 4 named nothing.
    EXPECT_EQ(driver.titles, std::vector<std::string>{"Korvanth editor: episode 2"});
}

TEST(Menu, ShowsItsFiveCommandsOverTheTitles) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(start_editor());
    ASSERT_EQ(run.status, exit_script_ended);
    // The blank after \xFE also ends the hex escape; a letter from A to F right behind it would be
    // read as part of the number.
    const std::string lines[] = {padded("    E \xFE Edit Screens", 34), padded("    V \xFE View Level Map", 34),
                                 padded("    G \xFE GIF to GRF conversion", 34),
                                 padded("    I \xFE Initialize Episode Levels", 34), padded("    Q \xFE Quit", 34)};
    for (int row = 12; row <= 16; ++row) {
        // The padding makes the comparison cover the blanks behind each command, so leftovers of
        // other text would show.
        EXPECT_EQ(full_row(run.screen, row).substr(24, 34), lines[row - 12]);
        EXPECT_EQ(run.screen.cell(row, 30).colour, 14);
    }
    EXPECT_EQ(full_row(run.screen, 26).substr(24, 17), " KORVANTH EDITOR ");
    // This is the colour on the first pass; the MenuReturn cases find others once a screen has
    // been visited.
    EXPECT_EQ(run.screen.cell(26, 26).colour, 15);
    EXPECT_EQ(full_row(run.screen, 27).substr(39, 4), "v1.1");
    // The rim, the band, the black field and the light blue panel.
    EXPECT_EQ(run.screen.pixel(1, 1), 1);
    EXPECT_EQ(run.screen.pixel(12, 240), 4);
    EXPECT_EQ(run.screen.pixel(100, 400), 0);
    EXPECT_EQ(run.screen.pixel(172, 157), 4);
    EXPECT_EQ(run.screen.pixel(178, 300), 9);
    // The first title picture, put with OR at (135, 45).
    EXPECT_EQ(count_colour(run.screen, 135, 45, 150, 60, title_fixture.colour), 16 * 16);
}

struct ChoiceCase {
    const char* typed;
    bool opens_room_editor;
};
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class MenuChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoice, CountsOnlyTheWholeLetter) {
    ScratchDir dir;
    write_editor_pictures(1);
    std::string script = start_editor();
    // The empty choice is Enter alone, so no type line is written for it.
    if (*GetParam().typed != '\0') script += "type " + std::string(GetParam().typed) + "\n";
    const HeadlessRun run = run_editor_script(script + "key enter\nwait 150\n");
    ASSERT_EQ(run.status, exit_script_ended);
    // Both checks hang on the same flag: either the room editor is open on room 55 or the menu is
    // asking again, never both.
    EXPECT_EQ(full_row(run.screen, 1).substr(9, 10) == " Grid: 55 ", GetParam().opens_room_editor);
    EXPECT_EQ(screen_shows(run.screen, "Select ? "), !GetParam().opens_room_editor);
}

// Blanks around the letter do not matter, but "Edit" and "EE" are refused although they begin with
// a valid letter.
INSTANTIATE_TEST_SUITE_P(Menu, MenuChoice,
                         testing::Values(ChoiceCase{"E", true}, ChoiceCase{"e", true}, ChoiceCase{" e ", true},
                                         ChoiceCase{"Edit", false}, ChoiceCase{"", false}, ChoiceCase{"x", false},
                                         ChoiceCase{"EE", false}));

// "e" typed during the menu's one-second pause ends it and becomes the
// first character of the input.
TEST(Menu, TakesAKeyPressedDuringThePause) {
    ScratchDir dir;
    write_editor_pictures(1);
    // The start is written out because start_editor waits 150, which lets the pause run out; a
    // wait of 10 leaves the menu still pausing when "e" arrives.
    const HeadlessRun run = run_editor_script("type 1\nkey enter\nwait 10\ntype e\nkey enter\nwait 50\n");
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(full_row(run.screen, 1).substr(9, 10), " Grid: 55 ");
}

// The menu sets no colour for its title: it shows in the colour the screen
// visited last left in force.
struct ReturnCase {
    const char* visit;
    std::string script;  // after the menu's first pass, ending back at the menu
    int title_colour;
};
void PrintTo(const ReturnCase& c, std::ostream* out) { *out << c.visit; }

class MenuReturn : public testing::TestWithParam<ReturnCase> {};

TEST_P(MenuReturn, TitleKeepsTheColourOfTheScreenVisitedLast) {
    ScratchDir dir;
    write_editor_pictures(1);
    // The last wait lets the menu's pause pass again, so the prompt is on the screen when the
    // script ends.
    const HeadlessRun run = run_editor_script(start_editor() + GetParam().script + "wait 150\n");
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_TRUE(screen_shows(run.screen, "Select ? "));
    EXPECT_EQ(full_row(run.screen, 26).substr(24, 17), " KORVANTH EDITOR ");
    EXPECT_EQ(run.screen.cell(26, 26).colour, GetParam().title_colour);
}

// With the empty choice no other screen is visited, so 9 is the colour the menu itself leaves
// behind. In the selection mode a single "q" closes the room editor below as well, which is why
// that case answers no question about saving.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuReturn,
    testing::Values(ReturnCase{"level map", menu_choice("V") + keys("x"), 9},
                    ReturnCase{"initialisation refused", menu_choice("I") + typed("n") + keys("enter"), 9},
                    ReturnCase{"room editor", menu_choice("E") + typed("Q") + typed("n") + keys("enter"), 15},
                    ReturnCase{"room selection", menu_choice("E") + typed("M") + typed("q"), 11},
                    ReturnCase{"empty choice", keys("enter"), 9}));

TEST(Menu, QuitEndsTheProgram) {
    ScratchDir dir;
    write_editor_pictures(1);
    // This status means the editor ended by itself; had it kept running, the script would have run
    // out and given exit_script_ended.
    EXPECT_EQ(run_editor_script(start_editor() + menu_choice("q")).status, exit_ended);
}

TEST(Menu, HelpTellsTheEdgeCarryRuleAndReturns) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun help = run_editor_script(start_editor() + menu_choice("H"));
    ASSERT_EQ(help.status, exit_script_ended);
    EXPECT_TRUE(screen_shows(help.screen, " room borders the room left on the 10 x 10 map."));

    const HeadlessRun back = run_editor_script(start_editor() + menu_choice("H") + keys("x") + "wait 150\n");
    EXPECT_TRUE(screen_shows(back.screen, "Select ? "));
    // The key that closes the help is used up there, unlike the one that ends the level map view,
    // which becomes the menu's input.
    EXPECT_FALSE(screen_shows(back.screen, "Select ? x"));
}

// Every one of the 27 pictures must be there.
TEST(Pictures, AMissingOneStopsTheEditor) {
    // The list has to stay in step with the names that write_editor_pictures creates. The
    // extension is the episode number, except for the titles, which carry 123.
    const char* pictures[] = {
        "key01.001",    "key02.001",    "key03.001",    "key04.001",    "door_y.001",   "door_m.001",   "door_g.001",
        "door_p.001",   "tankn.001",    "tanke.001",    "tanks.001",    "tankw.001",    "tbot02.001",   "hwall01.001",
        "vwall01.001",  "hwall02.001",  "vwall02.001",  "sqwall01.001", "sqwall02.001", "sqwall03.001", "sqwall04.001",
        "border01.001", "krzkeys1.001", "energy01.001", "exit01.001",   "title1.123",   "title2.123"};
    for (const char* picture : pictures) {
        // A new directory and a full set for every round leave exactly one picture missing each
        // time.
        ScratchDir dir;
        write_editor_pictures(1);
        std::filesystem::remove(picture);
        const HeadlessRun run = run_editor_script(start_editor());
        EXPECT_EQ(run.status, exit_failed) << picture;
        EXPECT_TRUE(screen_shows(run.screen, "File not found")) << picture;
        EXPECT_FALSE(std::filesystem::exists("levels.001")) << "nothing is written";
    }
}

// A picture whose own size needs more than its storage is refused.
TEST(Pictures, OneTooLargeForItsStorageStopsTheEditor) {
    ScratchDir dir;
    write_editor_pictures(1);
    // Two pixels share a byte and four bytes come on top: 64 x 64 / 2 + 4 = 2052. This run shows
    // that a size other than the usual 20 x 15 is accepted as long as it fits.
    write_block_file("border01.001", 64, 64, 8, 0);  // 2052 bytes of 2112: fits
    EXPECT_EQ(run_editor_script(start_editor()).status, exit_script_ended);
    // The same sum gives 80 x 80 / 2 + 4 = 3204, above the 2112 bytes of storage. Only the size
    // has changed since the run that passed, so the failure comes from that.
    write_block_file("border01.001", 80, 80, 8, 0);  // 3204 bytes
    const HeadlessRun run = run_editor_script(start_editor());
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_TRUE(screen_shows(run.screen, "Bad file mode"));
}

}  // namespace
}  // namespace krz::test
