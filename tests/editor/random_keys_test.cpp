// SPDX-License-Identifier: GPL-3.0-or-later
// Long random key sequences through every screen of the editor: the editor
// never fails, and never writes outside the 100 rooms of the level file.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

// Every key that does something somewhere, "G" aside (it leaves the
// editor), with the room moves and arrows weighted up.
constexpr std::array<const char*, 40> key_names = {
    "up", "down", "left", "right", "up", "down", "left", "right", "space", "enter", "R",   "L",         "U", "D",
    "R",  "D",    "M",    "m",     "q",  "Q",    "S",    "E",     "e",     "V",     "I",   "y",         "Y", "n",
    "H",  "0",    "1",    "5",     "9",  "A",    "J",    "K",     "k",     "x",     "esc", "backspace",
};

class RandomKeys : public testing::TestWithParam<unsigned> {};

TEST_P(RandomKeys, NeverFailAndStayWithinTheHundredRooms) {
    ScratchDir dir;
    write_editor_pictures(1);
    std::mt19937 generator(GetParam());
    std::uniform_int_distribution<std::size_t> pick(0, key_names.size() - 1);
    std::string script = start_editor();
    for (int line = 0; line < 2000; ++line) {
        script += "key";
        for (int press = 0; press < 5; ++press) script += std::string(" ") + key_names[pick(generator)];
        script += "\nwait 30\n";
    }
    const HeadlessRun run = run_editor_script(script);
    EXPECT_TRUE(run.status == exit_script_ended || run.status == exit_ended) << run.status;
    if (std::filesystem::exists("levels.001")) {
        EXPECT_LE(std::filesystem::file_size("levels.001"), 1'382'276u);
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, RandomKeys, testing::Range(1u, 41u));

}  // namespace
}  // namespace krz::test
