// SPDX-License-Identifier: GPL-3.0-or-later
// Key storms through krzedit: the episode question, the menu, the room
// editor with its cell keys and room moves, the level map, the help and the
// episode initialisation.

#include <gtest/gtest.h>

#include "editor/menu.h"
#include "tests/editor/editor_fixture.h"
#include "tests/faults/fixture_files.h"
#include "tests/storm/key_storm.h"

namespace krz::test {
namespace {

StormAlphabet editor_keys() {
    StormAlphabet keys = storm_keys({"up", "down", "left", "right", "enter"}, 10);
    for (const char* name : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "b", "C", "j", "E",
                             "f", "H", "i", "K", "S", "M", "m", "Q", "U", "D", "L", "R", "y", "n", "V"}) {
        keys.push_back({std::string("key ") + name, 2});
    }
    for (StormKey key : storm_keys({"esc", "backspace", "space", "pgup", "pgdn", "home", "end", "f1", "G", "tab"}, 1)) {
        keys.push_back(key);
    }
    // Whole answers to the episode question and the menu.
    for (const char* answer : {"1", "2", "3", "E", "e", "V", "H", "Q"}) {
        keys.push_back({std::string("key ") + answer + " enter", 3});
    }
    keys.push_back({"key I enter y enter", 1});
    return keys;
}

class EditorStorm : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(EditorStorm, EndsOnlyInTheEditorsOwnWaysAndWritesOnlyHere) {
    NestedFolder folder;
    for (int episode = 1; episode <= 3; ++episode) write_editor_pictures(episode);
    // Episode 1 starts from a level file of any codes, not only the editor's.
    write_file("levels.001", patterned_level_file());
    Storm storm;
    storm.alphabet = editor_keys();
    const StormTotals totals = run_storm(editor::run_editor, GetParam(), storm);
    expect_calm_storm("krzedit", GetParam(), storm, totals, folder);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorStorm, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace krz::test
