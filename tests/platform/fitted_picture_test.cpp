// SPDX-License-Identifier: GPL-3.0-or-later
// The full screen's fitted picture: nearest neighbour to a whole multiple,
// then one smooth step to the area; whole multiples stay unblended.

#include "platform/base/fitted_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/window_picture.h"
#include "tests/support/test_window.h"

namespace krz {
namespace {

// Colours of real channels, so that a blend can be told from either colour.
constexpr std::array<std::uint32_t, 16> colours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Four quarters of colours 1, 14 (top) and 4, 2 (bottom): one edge across,
// one down, through the middle.
std::vector<std::uint8_t> quarters(PictureSize size) {
    // One byte for each pixel, holding a colour number, with the rows following each other without
    // padding.
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            picture[static_cast<std::size_t>(y * size.width + x)] =
                y < size.height / 2 ? (x < size.width / 2 ? 1 : 14) : (x < size.width / 2 ? 4 : 2);
    return picture;
}

// Every channel of colour within those of the four quarters' colours.
bool between_quarters(std::uint32_t colour) {
    // The channels are compared one at a time, since the packed number as a whole says nothing
    // about a blend. With these four colours blue may run from 0x00 to 0xAA, while red and green
    // may take any value; so white fails by its blue channel alone.
    for (const int shift : {0, 8, 16}) {
        const auto channel = [shift](std::uint32_t c) { return (c >> shift) & 0xFFu; };
        const std::uint32_t lowest =
            std::min({channel(colours[1]), channel(colours[14]), channel(colours[4]), channel(colours[2])});
        const std::uint32_t highest =
            std::max({channel(colours[1]), channel(colours[14]), channel(colours[4]), channel(colours[2])});
        if (channel(colour) < lowest || channel(colour) > highest) return false;
    }
    return true;
}

TEST(FittedPicture, TheFirstStepIsTheLargestWholeMultipleThatFits) {
    // The multiple is counted against 640 x 480, and both directions have to fit: 1279 x 960 is
    // one pixel too narrow for 2. An area of 1866 x 1400 is about 2.9 times as large and still
    // gives 2. Smaller areas, even an empty one, give 1 and not 0.
    const struct {
        PixelRect area;
        int multiple;
    } cases[] = {
        {{171, 0, 1024, 768}, 1}, {{0, 0, 1279, 960}, 1}, {{0, 0, 1280, 960}, 2},
        {{0, 0, 1866, 1400}, 2},  {{0, 0, 400, 300}, 1},  {{0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_multiple(c.area), c.multiple) << c.area.width << " x " << c.area.height;
}

TEST(FittedPicture, FillsTheAreaWithOneSmoothStepAcrossEdgesOnly) {
    const struct {
        PictureSize picture;
        int screen_width, screen_height;
    } cases[] = {
        {{640, 480}, 1366, 768},                                                     // once, then 1.6 times
        {{640, 350}, 1366, 768}, {{320, 200}, 1280, 720}, {{640, 400}, 2560, 1400},  // twice, then 1.46 times
        {{640, 480}, 400, 300},  // below one multiple: smoothly down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height) + " on " +
                     std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height));
        // The quarters put flat colour nearly everywhere, so a blend in the wrong place stands out
        // against the exact colour expected there.
        const auto picture = quarters(c.picture);
        const PixelRect area = full_screen_area(c.screen_width, c.screen_height);
        TestWindow window(c.screen_width, c.screen_height);
        EXPECT_EQ(
            draw_fitted(picture, c.picture, {0, 0, c.picture.width, c.picture.height}, colours, area, window.view()),
            area);
        // The edges between the quarters, in window pixels.
        const int across = area.x + area.width / 2;
        // The quarters meet in the middle of the area. For an area of 1024 x 768 at x = 171 that
        // is x = 683, y = 384.
        const int down = area.y + area.height / 2;
        int wrong = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const std::uint32_t shown = window.at(x, y);
                if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height) {
                    // The margins around the area must keep the value they had before drawing.
                    wrong += shown != untouched;
                    continue;
                }
                // Whole division maps a window pixel back to its picture pixel. With the area 1024
                // wide at x = 171 and a picture 640 wide, window x = 427 gives 256 * 640 / 1024 =
                // 160, left of the middle at 320.
                const std::uint32_t quarter = colours[picture[static_cast<std::size_t>(
                    ((y - area.y) * c.picture.height / area.height) * c.picture.width +
                    (x - area.x) * c.picture.width / area.width)]];
                // Blends are allowed within two pixels of an edge, where they must stay between
                // the quarters' colours. Everywhere else the colour has to be exact.
                const bool near_edge = std::abs(x - across) <= 2 || std::abs(y - down) <= 2;
                wrong += near_edge ? !between_quarters(shown) : shown != quarter;
            }
        }
        // Wrong pixels are counted and checked once, so a bad picture gives one failure and not
        // one for each pixel.
        EXPECT_EQ(wrong, 0);
        // Across an edge at most two window pixels are blends: sharp; and
        // enlarged, at least one: smooth.
        const bool enlarged = area.width > 640 * fit_multiple(area);
        // These rows lie away from the edge that runs across the middle, so each of them crosses a
        // single edge, the vertical one.
        for (const int y : {area.y, area.y + area.height / 4, area.y + area.height - 1}) {
            int blends = 0;
            for (int x = area.x; x < area.x + area.width; ++x)
                blends += window.at(x, y) != colours[1] && window.at(x, y) != colours[14] &&
                          window.at(x, y) != colours[4] && window.at(x, y) != colours[2];
            // When the area is smaller than 640 pixels, as with 400 x 300, an edge may fall
            // exactly between two window pixels, so no blend is demanded there.
            if (enlarged) {
                EXPECT_GE(blends, 1) << "row " << y;
            }
            EXPECT_LE(blends, 2) << "row " << y;
        }
    }
}

TEST(FittedPicture, AWholeMultipleIsNearestNeighbourAlone) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{640, 480}, {1280, 1024}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        for (const PictureSize size : {PictureSize{640, 480}, PictureSize{640, 350}, PictureSize{320, 200}}) {
            const auto picture = patterned(size);
            const PixelRect area = full_screen_area(width, height);
            TestWindow fitted(width, height);
            TestWindow nearest(width, height);
            EXPECT_EQ(draw_fitted(picture, size, {0, 0, size.width, size.height}, colours, area, fitted.view()),
                      draw_scaled(picture, size, {0, 0, size.width, size.height}, colours, area, nearest.view()));
            // The whole windows are compared, margins included. EXPECT_TRUE around the comparison
            // keeps a failure from printing every pixel of both.
            EXPECT_TRUE(fitted.pixels == nearest.pixels);
        }
    }
}

TEST(FittedPicture, DrawingPartsGivesTheSameWindowAsDrawingTheWhole) {
    const PictureSize size{640, 350};
    const auto picture = patterned(size);
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1366, 768}, {2560, 1400}, {400, 300}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const PixelRect area = full_screen_area(width, height);
        TestWindow whole(width, height);
        draw_fitted(picture, size, {0, 0, size.width, size.height}, colours, area, whole.view());
        // Tiles of odd sizes, and parts reaching past the picture, drawn one by one.
        TestWindow tiled(width, height);
        // The steps equal the tile size, so the tiles meet without gaps. The first starts at -3,
        // -5 and the last at 633, 328, reaching past the picture on every side. Blends at a seam
        // need picture pixels of both tiles, so a part must be drawn from the whole picture.
        for (int y = -5; y < size.height; y += 37)
            for (int x = -3; x < size.width + 10; x += 53)
                draw_fitted(picture, size, {x, y, 53, 37}, colours, area, tiled.view());
        EXPECT_TRUE(tiled.pixels == whole.pixels);
        // A part touches only the window pixels it returns, and those are
        // all the pixels that its change could change.
        for (const PixelRect part : {PixelRect{100, 200, 3, 2}, PixelRect{0, 0, 1, 1}, PixelRect{639, 349, 1, 1}}) {
            // This window starts untouched, so every pixel that differs afterwards was written by
            // this one call. The check relies on no drawn colour being equal to untouched.
            TestWindow drawn_part(width, height);
            const PixelRect drawn = draw_fitted(picture, size, part, colours, area, drawn_part.view());
            // In the copy each pixel of the part gets another colour: flipping the bit 8 takes a
            // number below 16 to a different one below 16, and the sixteen colours all differ.
            auto changed = picture;
            for (int y = part.y; y < part.y + part.height; ++y)
                for (int x = part.x; x < part.x + part.width; ++x)
                    changed[static_cast<std::size_t>(y * size.width + x)] ^= 8u;
            TestWindow changed_whole(width, height);
            draw_fitted(changed, size, {0, 0, size.width, size.height}, colours, area, changed_whole.view());
            int touched = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside =
                        x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
                    if (drawn_part.at(x, y) != untouched) {
                        ++touched;
                        EXPECT_EQ(drawn_part.at(x, y), whole.at(x, y));
                        EXPECT_TRUE(inside);
                    }
                    if (!inside) {
                        // Redrawing the whole changed picture must alter nothing outside the
                        // returned rectangle. If it did, a caller that refreshes just this
                        // rectangle would leave stale pixels in the window.
                        EXPECT_EQ(changed_whole.at(x, y), whole.at(x, y)) << x << ", " << y;
                    }
                }
            // Together with the check that touched pixels lie inside, the equal count shows that
            // the rectangle is filled without holes. The next check keeps an empty result from
            // passing.
            EXPECT_EQ(touched, drawn.width * drawn.height);
            EXPECT_GT(touched, 0);
        }
    }
}

TEST(FittedPicture, NothingToDrawDrawsNothing) {
    const PictureSize size{640, 480};
    const auto picture = patterned(size);
    TestWindow window(1366, 768);
    const PixelRect area{171, 0, 1024, 768};
    // The cases are a part without width, a part that lies wholly right of the picture, a span of
    // 100 pixels where 640 * 480 are needed, and an empty area. Each gives back an empty
    // rectangle.
    EXPECT_EQ(draw_fitted(picture, size, {10, 10, 0, 5}, colours, area, window.view()), PixelRect{});
    EXPECT_EQ(draw_fitted(picture, size, {700, 10, 5, 5}, colours, area, window.view()), PixelRect{});
    EXPECT_EQ(draw_fitted(std::span(picture).first(100), size, {0, 0, 640, 480}, colours, area, window.view()),
              PixelRect{});
    EXPECT_EQ(draw_fitted(picture, size, {0, 0, 640, 480}, colours, {0, 0, 0, 0}, window.view()), PixelRect{});
    EXPECT_TRUE(
        std::all_of(window.pixels.begin(), window.pixels.end(), [](std::uint32_t p) { return p == untouched; }));
}

}  // namespace
}  // namespace krz
