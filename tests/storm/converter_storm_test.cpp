// SPDX-License-Identifier: GPL-3.0-or-later
// Key storms through grfconv: the two file names, the key that starts the
// drawing (or cuts it short), the four crop values and the view.

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/converter.h"
#include "tests/faults/fixture_files.h"
#include "tests/storm/key_storm.h"

namespace krz::test {
namespace {

StormAlphabet converter_keys() {
    StormAlphabet keys = storm_keys({"enter"}, 20);
    for (StormKey key : storm_keys({"space", "backspace", "0", "9", "-", ".", ",", "\"", "x"}, 3)) {
        keys.push_back(key);
    }
    for (StormKey key : storm_keys({"up", "esc", "tab", "f1", "del"}, 1)) keys.push_back(key);
    // Names of the picture and of outputs, names reaching out of the folder,
    // and crop values in and far out of range.
    for (const char* text : {"tank", "tank", "tank", "tankn", "out", "0", "49", "63", "100", "639", "-5", "349", "700",
                             "99999", "1e9", "../outside", "/tmp/krz-storm-outside"}) {
        keys.push_back({std::string("type ") + text, 3});
    }
    return keys;
}

class ConverterStorm : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ConverterStorm, EndsOnlyInTheConvertersOwnWaysAndWritesOnlyHere) {
    NestedFolder folder;
    write_file("tank.gif", small_gif());
    Storm storm;
    storm.alphabet = converter_keys();
    storm.keys_per_run = 500;
    storm.longest_wait = 4;
    storm.run_starts = {"", "type tank\nkey enter\nwait 1\n"};  // every other run converts the picture there is
    const StormTotals totals = run_storm(converter::run_converter, GetParam(), storm);
    expect_calm_storm("grfconv", GetParam(), storm, totals, folder);
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("krz-storm-outside")) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ConverterStorm, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace krz::test
