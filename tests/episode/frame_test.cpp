// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/frame.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/machine/screen_fixtures.h"

namespace {

using krz::at;
using krz::test::screen_in;

// A tile of one colour, captured from a scratch screen.
krz::ImageStorage tile_of(int width, int height, int colour) {
    krz::Screen scratch = screen_in(12);
    krz::fill_box(scratch, at(0, 0), at(width - 1, height - 1), colour);
    krz::ImageStorage tile(krz::block_size(width, height) / 2);
    krz::get_image(scratch, at(0, 0), at(width - 1, height - 1), tile);
    return tile;
}

std::set<std::pair<int, int>> lit(const krz::Screen& screen) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < screen.mode->height; ++y) {
        for (int x = 0; x < screen.mode->width; ++x) {
            if (screen.pixel(x, y) != 0) found.emplace(x, y);
        }
    }
    return found;
}

// With a one-pixel tile every put shows as one pixel, and a position put an
// even number of times shows nothing.
TEST(TileFrame, PutsTheTileAtEachPositionAnOddNumberOfTimes) {
    krz::Screen screen = screen_in(12);
    const std::uint64_t generation = screen.generation;
    krz::draw_tile_frame(screen, tile_of(1, 1, 1));
    std::set<std::pair<int, int>> expected;
    for (int x = 1; x <= 601; x += 20) expected.emplace(x, 1), expected.emplace(x, 465);
    for (int y = 1; y <= 451; y += 15) expected.emplace(1, y);
    for (int y = 1; y <= 436; y += 15) expected.emplace(620, y);
    expected.emplace(620, 465);
    expected.emplace(620, 450);
    EXPECT_EQ(lit(screen), expected);  // (1,1): top row, left column and once more
    EXPECT_EQ(screen.generation - generation, 31u + 31u + 31u + 30u + 3u);
}

TEST(TileFrame, OverlappingTilesCombineByXor) {
    krz::Screen screen = screen_in(12);
    krz::draw_tile_frame(screen, tile_of(20, 15, 5));
    EXPECT_EQ(screen.pixel(1, 1), 5);  // three tiles
    EXPECT_EQ(screen.pixel(20, 15), 5);
    EXPECT_EQ(screen.pixel(21, 1), 5);
    EXPECT_EQ(screen.pixel(1, 16), 5);
    EXPECT_EQ(screen.pixel(0, 0), 0);
    // The bottom row's last tile (601..620) and the extra one at (620,465)
    // share column 620; the right column's last tile (436..450) and the extra
    // one at (620,450) share row 450.
    EXPECT_EQ(screen.pixel(620, 465), 0);
    EXPECT_EQ(screen.pixel(621, 465), 5);
    EXPECT_EQ(screen.pixel(619, 465), 5);
    EXPECT_EQ(screen.pixel(625, 450), 0);
    EXPECT_EQ(screen.pixel(625, 451), 5);
    EXPECT_EQ(screen.pixel(639, 479), 5);
    // The play area stays clear.
    for (int y = 16; y < 465; y += 7) {
        for (int x = 21; x < 620; x += 7) ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
    }
}

TEST(TileFrame, DrawingItTwiceRestoresTheScreen) {
    krz::Screen once = screen_in(12);
    krz::fill_box(once, at(0, 0), at(639, 479), 3);
    const auto background = once.pixels;
    const krz::ImageStorage tile = tile_of(20, 15, 6);
    krz::draw_tile_frame(once, tile);
    EXPECT_NE(once.pixels, background);
    krz::draw_tile_frame(once, tile);
    EXPECT_EQ(once.pixels, background);
}

}  // namespace
