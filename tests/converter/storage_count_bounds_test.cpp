// SPDX-License-Identifier: GPL-3.0-or-later
// The capture storage's count at its lower end: a crop whose count comes to 0
// has no element and is a subscript fault, one whose count is 1 has storage
// too small for its block; neither writes a file.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "converter/crop_dialogue.h"
#include "tests/converter/converter_run.h"
#include "tests/converter/gif_bytes.h"
#include "tests/support/headless.h"

namespace krz::test {
namespace {

struct CountCase {
    const char* name;
    std::array<std::string, 4> crop;  // left, right, top, bottom
    std::int64_t count;
    const char* failure;
};

class StorageCountBoundsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(StorageCountBoundsTest, BelowOneElementIsASubscriptFault) {
    const CountCase& c = GetParam();
    ASSERT_EQ(converter::storage_count_for(std::stoi(c.crop[0]), std::stoi(c.crop[1]), std::stoi(c.crop[2]),
                                           std::stoi(c.crop[3])),
              c.count);
    ScratchDir dir;
    GifFile picture = plain_gif(2, 2, 1);
    picture.raster = encode_pixels(2, {1, 0, 0, 1});
    write_file("tank.gif", picture.bytes());
    ConverterScript script;
    script.crop = c.crop;
    const HeadlessRun run = run_converter_script(script);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(screen_shows(run.screen, c.failure));
    EXPECT_FALSE(std::filesystem::exists("tankn.grf"));
}

// Right of left and below the top, the width and height terms have opposite signs.
INSTANTIATE_TEST_SUITE_P(Counts, StorageCountBoundsTest,
                         ::testing::Values(CountCase{"count_0", {"15", "0", "0", "252"}, 0, "Subscript out of range"},
                                           CountCase{"count_1", {"65", "0", "0", "60"}, 1, "Illegal function call"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
