// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/screen.h"

namespace krz {
namespace {

// Builds window icons at several sizes and reads single pixels back from the flat byte vector,
// four bytes each in red, green, blue, alpha order. One test looks at the corners and a point on
// the hull, the other at every opaque pixel's colour. Both count on the vector holding size times
// size pixels, because the reader checks no bounds.
struct Pixel {
    std::uint8_t r, g, b, a;
};

// Rows follow one another without padding: at size 16, x 15 and y 15 start at byte (15 * 16 + 15)
// * 4 = 1020, the last pixel of 1024 bytes.
Pixel pixel(const std::vector<std::uint8_t>& icon, int size, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
    return {icon[at], icon[at + 1], icon[at + 2], icon[at + 3]};
}

TEST(WindowIcon, EverySizeIsTheTankOnAClearGround) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const auto icon = icon_rgba(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size * 4) << size;
        // The margin is clear, the hull in the middle solid green.
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(pixel(icon, size, x, y).a, 0) << size;
        const Pixel middle = pixel(icon, size, size / 2, size * 3 / 4);
        EXPECT_EQ(middle.a, 255) << size;
        EXPECT_GT(middle.g, middle.r) << size;
        EXPECT_GT(middle.g, middle.b) << size;
    }
}

TEST(WindowIcon, TheLargeSizesShowThePaletteColoursUnmixed) {
    // 96 is twice the art's ground: every pixel lies wholly within one art pixel.
    const auto icon = icon_rgba(96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const Pixel p = pixel(icon, 96, x, y);
            if (p.a == 0) continue;
            ASSERT_EQ(p.a, 255) << x << "," << y;
            bool in_palette = false;
            for (const Rgb& colour : default_palette())
                in_palette = in_palette || (colour.r == p.r && colour.g == p.g && colour.b == p.b);
            ASSERT_TRUE(in_palette) << x << "," << y;
        }
    }
    // A size of zero gives an empty vector.
    EXPECT_TRUE(icon_rgba(0).empty());
}

}  // namespace
}  // namespace krz
