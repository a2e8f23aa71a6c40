// SPDX-License-Identifier: GPL-3.0-or-later
// "Initialize Episode Levels": the confirmation, the file it leaves and the
// screen it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

// Runs the editor from a script up to the initialise command, answers its question and then checks
// the level file on disk and the final screen. The helper types the answer for episode 1 and waits
// until the menu is back; tests of another episode or of an empty answer build their own script.
// Each test writes the editor's pictures before it runs the script, since the editor stops at
// start-up without them.
std::string initialise(std::string_view answer) {
    return start_editor() + menu_choice("I") + typed(answer) + keys("enter") + "wait 150\n";
}

TEST(LevelInitialisation, AsksBelowTheEpisodeLine) {
    ScratchDir dir;
    write_editor_pictures(2);
    // The script ends with the question still open, so the final screen shows it.
    const HeadlessRun run = run_editor_script(start_editor(2) + menu_choice("i"));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(full_row(run.screen, 1).substr(0, 13), "Episode:  2  ");
    EXPECT_EQ(full_row(run.screen, 2).substr(0, 72),
              "This will clear the entire episode level file... Are you sure?:(y/n):   ");
}

TEST(LevelInitialisation, CreatesAFileOfAHundredEmptyRooms) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(initialise("y"));
    ASSERT_EQ(run.status, exit_script_ended);
    const std::vector<std::uint8_t> bytes = read_file("levels.001");
    // The size is 10799 x 128 + 4: 100 rooms of 108 cells make 10800 records, and the last one
    // ends after its first four bytes.
    ASSERT_EQ(bytes.size(), 1'382'276u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 1'382'276);
    EXPECT_TRUE(screen_shows(run.screen, "Select ? ")) << "back at the menu";
    // The counter's last line stays on the screen under the menu.
    EXPECT_EQ(full_row(run.screen, 1).substr(0, 28), "Level  :  100 ...initialized");
}

TEST(LevelInitialisation, WritesTheLevelFileOfItsEpisode) {
    ScratchDir dir;
    write_editor_pictures(3);
    ASSERT_EQ(run_editor_script(start_editor(3) + menu_choice("I") + typed("y") + keys("enter")).status,
              exit_script_ended);
    EXPECT_EQ(std::filesystem::file_size("levels.003"), 1'382'276u);
    EXPECT_FALSE(std::filesystem::exists("levels.001"));
}

// Only the first four bytes of each record become zero; the rest of every
// record, and everything after record 10800, keep their bytes.
TEST(LevelInitialisation, KeepsTheLengthAndTailOfALongerFile) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::size_t length = 1'382'276 + 5000;
    // The filler is not zero, so cleared bytes and kept bytes can be told apart.
    write_file("levels.001", std::vector<std::uint8_t>(length, 0x5A));
    ASSERT_EQ(run_editor_script(initialise("y")).status, exit_script_ended);
    const std::vector<std::uint8_t> bytes = read_file("levels.001");
    ASSERT_EQ(bytes.size(), length);
    // Mismatches are counted, so a broken file gives one failure instead of thousands.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes 128 to 131 are cleared and 132 to 255 kept; the last cleared byte is 1,382,275.
        const bool cleared = i < 1'382'276 && i % 128 < 4;
        if (bytes[i] != (cleared ? 0 : 0x5A)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    // The room reader finds zero in every cell although most of each record still holds filler.
    for (int room = 1; room <= room_count; ++room) EXPECT_EQ(read_room("levels.001", room), RoomGrid{});
}

class LevelInitialisationAnswer : public testing::TestWithParam<const char*> {};

TEST_P(LevelInitialisationAnswer, OtherThanYLeavesTheFileAlone) {
    ScratchDir dir;
    write_editor_pictures(1);
    // The stored file is shorter than a full level file, so padding it out would show as well as
    // clearing it.
    const std::vector<std::uint8_t> stored(3000, 0x33);
    write_file("levels.001", stored);
    std::string script = start_editor() + menu_choice("I");
    // The empty answer is Enter alone, without a type line.
    if (*GetParam() != '\0') script += typed(GetParam());
    const HeadlessRun run = run_editor_script(script + keys("enter") + "wait 150\n");
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(read_file("levels.001"), stored);
    EXPECT_TRUE(screen_shows(run.screen, "Select ? "));
}

// The capital "Y" is refused although the menu takes its letters in either case, and "yes" and
// "yy" show that a first letter is not enough.
INSTANTIATE_TEST_SUITE_P(Editor, LevelInitialisationAnswer, testing::Values("Y", "yes", "n", "", "yy"));

TEST(LevelInitialisation, OtherThanYCreatesNoFile) {
    ScratchDir dir;
    write_editor_pictures(1);
    ASSERT_EQ(run_editor_script(initialise("Y")).status, exit_script_ended);
    EXPECT_FALSE(std::filesystem::exists("levels.001"));
}

}  // namespace
}  // namespace krz::test
