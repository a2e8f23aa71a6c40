// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor tells the driver it waits for, so that touch controls and
// game controllers offer the right choices: its episode question and menu
// as choices, each a letter or digit and Enter; the room editor as play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

using Asked = std::vector<std::string>;

const std::string episodes = "choice 1\r 2\r 3\r";
const std::string menu = "choice E\r V\r G\r I\r Q\r";
const std::string yes_or_no = "choice y\r n\r";

struct AsksCase {
    const char* name;
    std::string script;
    Asked asked;
};

class EditorAsksTest : public ::testing::TestWithParam<AsksCase> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_editor_pictures(1); }
};

TEST_P(EditorAsksTest, TellsTheDriverWhatItWaitsFor) {
    const HeadlessRun run = run_editor_script(GetParam().script);
    EXPECT_EQ(run.asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EditorAsksTest,
    ::testing::Values(AsksCase{"EpisodeQuestion", "wait 3\n", {episodes}},
                      AsksCase{"MenuThenQuit", start_editor() + menu_choice("Q"), {episodes, menu}},
                      // The room editor's arrows and letters, then its question on leaving.
                      AsksCase{"RoomEditor", open_room_editor() + keys("q"), {episodes, menu, "play", yes_or_no}},
                      AsksCase{"LevelMap", start_editor() + menu_choice("V"), {episodes, menu, "key"}},
                      AsksCase{"ClearingTheLevels", start_editor() + menu_choice("I"), {episodes, menu, yes_or_no}},
                      AsksCase{"Help", start_editor() + menu_choice("H"), {episodes, menu, "key"}}),
    [](const ::testing::TestParamInfo<AsksCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace krz::test
