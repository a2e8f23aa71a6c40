// SPDX-License-Identifier: GPL-3.0-or-later
// put_image takes a block only when the bytes given hold all of it: its two
// size words and four plane rows of (width + 7) / 8 bytes per row. One byte
// short is refused as surely as half the block.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/image.h"
#include "tests/machine/screen_fixtures.h"

namespace {

using krz::test::failure_of;

struct LengthCase {
    const char* name;
    int width, height;
    int bytes_given_beyond_the_block;  // negative: short by that many
    bool taken;
};

class ImageBlockLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ImageBlockLengthTest, TakenOnlyWhenTheBytesHoldTheWholeBlock) {
    const LengthCase& c = GetParam();
    const std::size_t whole = krz::block_size(c.width, c.height);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(static_cast<int>(whole) + c.bytes_given_beyond_the_block),
                                    0xFF);
    block[0] = static_cast<std::uint8_t>(c.width);
    block[1] = 0;
    block[2] = static_cast<std::uint8_t>(c.height);
    block[3] = 0;
    krz::Screen screen = krz::test::screen_in(12);
    EXPECT_EQ(failure_of([&] { krz::put_image(screen, krz::at(10, 10), block, krz::Action::Pset); }),
              c.taken ? "no failure" : "Illegal function call in put_image");
}

INSTANTIATE_TEST_SUITE_P(Blocks, ImageBlockLengthTest,
                         ::testing::Values(LengthCase{"exact_8_by_1", 8, 1, 0, true},
                                           LengthCase{"one_more_byte", 8, 1, 1, true},
                                           LengthCase{"one_byte_short", 8, 1, -1, false},
                                           LengthCase{"four_bytes_short", 8, 1, -4, false},
                                           LengthCase{"nine_wide_exact", 9, 3, 0, true},
                                           LengthCase{"nine_wide_one_short", 9, 3, -1, false},
                                           LengthCase{"fifty_square_one_short", 50, 50, -1, false}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
