// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "episode/picture.h"
#include "tests/machine/screen_fixtures.h"
#include "tests/support/headless.h"

namespace {

using krz::Action;
using krz::at;
using krz::test::failure_of;
using krz::test::screen_in;

// A screen of random colours, the same for the same seed.
krz::Screen noisy_screen(int mode, unsigned seed) {
    krz::Screen screen = screen_in(mode);
    std::mt19937 generator(seed);
    // The mask keeps each pixel within 0 to 15, the colours four planes can hold. A higher bit
    // would be lost in a capture, and the comparisons after a round trip would fail.
    for (auto& p : screen.pixels) p = static_cast<std::uint8_t>(generator() & 15);
    return screen;
}

// Takes a corner and a size, where get_image takes two corners that both belong to the rectangle,
// so callers convert with x + w - 1. Pixels are gathered row by row, which lets rectangles from
// different places and screens be compared as plain vectors.
std::vector<std::uint8_t> rectangle(const krz::Screen& screen, int x, int y, int w, int h) {
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) pixels.push_back(screen.pixel(x + c, y + r));
    }
    return pixels;
}

TEST(BlockSize, FourBytesThenFourPlaneRowsPerRow) {
    // A size is 4 + height * 4 * ((width + 7) / 8). For 50 x 50 a plane row takes 7 bytes, so 4 +
    // 50 * 28 = 1404; for 9 x 2 the ninth pixel costs a second byte, so 4 + 2 * 8 = 20. An empty
    // block is still its four size bytes.
    const struct {
        int width, height;
        std::size_t size;
    } cases[] = {{50, 50, 1404}, {1, 1, 8}, {9, 2, 20}, {8, 1, 8}, {16, 3, 28}, {0, 0, 4}, {640, 480, 153604}};
    for (const auto& c : cases) EXPECT_EQ(krz::block_size(c.width, c.height), c.size) << c.width << "x" << c.height;
}

// An element is two bytes, so ten elements give 20. Fresh storage reads as a block of width 0,
// which needs only the four size bytes and therefore counts as whole.
TEST(ImageStorage, ReadsTheBlocksOwnSize) {
    krz::ImageStorage storage(10);
    EXPECT_EQ(storage.elements(), 10u);
    EXPECT_EQ(storage.bytes().size(), 20u);
    EXPECT_EQ(storage.width(), 0);
    EXPECT_TRUE(storage.holds_whole_block());
    storage.bytes()[0] = 9;
    storage.bytes()[2] = 2;  // 9 x 2: 20 bytes, exactly the storage
    EXPECT_EQ(storage.width(), 9);
    EXPECT_EQ(storage.height(), 2);
    EXPECT_TRUE(storage.holds_whole_block());
    // A third row raises the need to 4 + 3 * 8 = 28 bytes, more than the 20 there are.
    storage.bytes()[2] = 3;
    EXPECT_FALSE(storage.holds_whole_block());
    storage.bytes()[1] = 1;  // widths are 16-bit little-endian: 265
    EXPECT_EQ(storage.width(), 265);
    // One element is two bytes, too few even for the size words.
    EXPECT_FALSE(krz::ImageStorage(1).holds_whole_block());
}

TEST(GetImage, PlanarLayoutOfANinePixelWideCapture) {
    krz::Screen screen = screen_in(12);
    // Row 0: colour 13 (planes 0, 2, 3) at x = 100, colour 2 (plane 1) at x = 108;
    // row 1: colour 15 at x = 101.
    krz::set_pixel(screen, at(100, 50), 13);
    krz::set_pixel(screen, at(108, 50), 2);
    krz::set_pixel(screen, at(101, 51), 15);
    krz::set_pixel(screen, at(109, 50), 15);  // just right of the rectangle
    // Ten elements are exactly the 20 bytes of a 9 x 2 block, so the whole storage can be compared
    // below with nothing left over.
    krz::ImageStorage storage(10);
    krz::get_image(screen, at(100, 50), at(108, 51), storage);
    // The leftmost pixel is the highest bit of a byte. Colour 13 at x = 100 sets 0x80 in the first
    // byte of planes 0, 2 and 3; x = 108 is the ninth pixel, so colour 2 sets 0x80 in the second
    // byte of plane 1. The pixel at x = 109 would add 0x40 to the second bytes if the capture ran
    // too wide.
    const std::vector<std::uint8_t> expected = {
        9,    0,    2,    0,    0x80, 0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00,  // row 0: planes 0..3, two bytes each
        0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00,                          // row 1
    };
    EXPECT_EQ(std::vector<std::uint8_t>(storage.bytes().begin(), storage.bytes().end()), expected);
    // A capture leaves the pen on its second corner.
    EXPECT_EQ(screen.pen_x, 108);
    EXPECT_EQ(screen.pen_y, 51);
}

TEST(PutImage, NinePixelWideBlockDrawsNinePixelsPerRow) {
    krz::Screen screen = screen_in(12);
    krz::ImageStorage storage(10);
    auto bytes = storage.bytes();
    bytes[0] = 9;
    bytes[2] = 2;
    // Every bit set, the unused low bits of each last byte too: they must not be drawn.
    for (std::size_t i = 4; i < 20; ++i) bytes[i] = 0xFF;
    krz::put_image(screen, at(200, 100), storage, Action::Pset);
    for (int y = 100; y <= 101; ++y) {
        for (int x = 200; x <= 208; ++x) EXPECT_EQ(screen.pixel(x, y), 15) << x << "," << y;
        EXPECT_EQ(screen.pixel(199, y), 0);
        // x = 209 is the first pixel the spare bits of the second byte would light.
        EXPECT_EQ(screen.pixel(209, y), 0);
    }
    EXPECT_EQ(screen.pixel(200, 102), 0);
    // Drawing leaves the pen at the block's top-left corner, unlike a capture, which leaves it at
    // the second corner.
    EXPECT_EQ(screen.pen_x, 200);
    EXPECT_EQ(screen.pen_y, 100);
}

TEST(PutImage, EachActionCombinesColourIndices) {
    // Screen colour s and block colour b pair their bits in all four ways: 1 with 0, 0 with 1, 1
    // with 1 and 0 with 0. Each action thus shows its full truth table in one colour, and the five
    // results differ: 14, 2, 9, 6 and 12.
    constexpr int s = 0b1010, b = 0b0110;
    const struct {
        Action action;
        int result;
    } cases[] = {
        {Action::Or, s | b}, {Action::And, s & b}, {Action::Preset, ~b & 15}, {Action::Pset, b}, {Action::Xor, s ^ b}};
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(12);
        krz::fill_box(screen, at(10, 10), at(29, 12), b);
        krz::ImageStorage storage(200);
        krz::get_image(screen, at(10, 10), at(29, 12), storage);
        // The screen is repainted only after the capture, so that a block of b lands on a ground
        // of s.
        krz::fill_box(screen, at(0, 0), at(639, 479), s);
        krz::put_image(screen, at(3, 4), storage, c.action);
        EXPECT_EQ(rectangle(screen, 3, 4, 20, 3), std::vector<std::uint8_t>(60, std::uint8_t(c.result)))
            << static_cast<int>(c.action);
        // The 20 x 3 block covers columns 3 to 22 and rows 4 to 6; these three pixels lie just
        // outside it.
        EXPECT_EQ(screen.pixel(2, 4), s);
        EXPECT_EQ(screen.pixel(23, 4), s);
        EXPECT_EQ(screen.pixel(3, 7), s);
    }
}

TEST(GetAndPut, CaptureThenPsetReproducesAnyRectangle) {
    const krz::Screen source = noisy_screen(12, 7);
    const struct {
        int x, y, w, h;
    } rectangles[] = {{0, 0, 1, 1},      {3, 5, 7, 2},     {1, 1, 8, 8},     {13, 2, 9, 4},    {5, 5, 17, 3},
                      {100, 40, 50, 50}, {0, 0, 640, 480}, {639, 479, 1, 1}, {631, 0, 9, 480}, {17, 300, 63, 11}};
    for (const auto& r : rectangles) {
        krz::Screen screen = source;
        // block_size counts bytes and an element holds two, so half of it is enough; the added
        // element leaves two bytes spare.
        krz::ImageStorage storage(krz::block_size(r.w, r.h) / 2 + 1);
        krz::get_image(screen, at(r.x, r.y), at(r.x + r.w - 1, r.y + r.h - 1), storage);
        EXPECT_EQ(storage.width(), r.w);
        EXPECT_EQ(storage.height(), r.h);
        krz::Screen target = screen_in(12);
        // The block is drawn at (11, 3) where it fits and nearer the origin where it does not: the
        // 640 x 480 one goes to (0, 0). Column 11 is no multiple of 8, so pixels need not keep the
        // place within a byte that they had in the block.
        const int to_x = std::min(640 - r.w, 11), to_y = std::min(480 - r.h, 3);
        krz::put_image(target, at(to_x, to_y), storage, Action::Pset);
        EXPECT_EQ(rectangle(target, to_x, to_y, r.w, r.h), rectangle(source, r.x, r.y, r.w, r.h))
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(GetImage, CornersInAnyOrderGiveTheSameBlock) {
    krz::Screen screen = noisy_screen(12, 3);
    krz::ImageStorage reference(500);
    krz::get_image(screen, at(10, 20), at(40, 35), reference);
    const std::pair<krz::Point, krz::Point> orders[] = {
        {at(40, 35), at(10, 20)}, {at(40, 20), at(10, 35)}, {at(10, 35), at(40, 20)}};
    for (const auto& [first, second] : orders) {
        krz::ImageStorage storage(500);
        krz::get_image(screen, first, second, storage);
        // All 1000 bytes are compared, so the 740 after the 260-byte block of 31 x 16 must agree
        // too.
        EXPECT_TRUE(std::equal(storage.bytes().begin(), storage.bytes().end(), reference.bytes().begin()));
        // The pen goes to the corner given second, not to the bottom-right one of the sorted pair.
        EXPECT_EQ(screen.pen_x, second.x);
        EXPECT_EQ(screen.pen_y, second.y);
    }
}

TEST(GetImage, TooSmallStorageFailsAndStaysUnchanged) {
    krz::Screen screen = noisy_screen(12, 5);
    std::vector<std::uint8_t> storage(1403, 0xAB);  // a 50 x 50 block needs 1404
    EXPECT_EQ(failure_of([&] { krz::get_image(screen, at(0, 0), at(49, 49), storage); }),
              "Illegal function call in get_image");
    // The size check has to come before the first write, or the size words would already be
    // changed when the call fails.
    EXPECT_EQ(storage, std::vector<std::uint8_t>(1403, 0xAB));
    storage.resize(1404);
    EXPECT_EQ(failure_of([&] { krz::get_image(screen, at(0, 0), at(49, 49), storage); }), "no failure");
}

TEST(GetImage, RectanglesReachingOffTheScreenFail) {
    // Both corners belong to the rectangle, so 639 and 479 are the last valid coordinates; each
    // case is over an edge by a single pixel.
    const std::pair<krz::Point, krz::Point> rectangles[] = {
        {at(-1, 0), at(10, 10)}, {at(0, -1), at(10, 10)}, {at(630, 0), at(640, 10)}, {at(0, 470), at(10, 480)}};
    for (const auto& rectangle : rectangles) {
        krz::Screen screen = screen_in(12);
        // None of these rectangles needs more than 100 bytes, so a failure can only come from its
        // position.
        std::vector<std::uint8_t> storage(100'000, 0xAB);
        EXPECT_EQ(failure_of([&] { krz::get_image(screen, rectangle.first, rectangle.second, storage); }),
                  "Illegal function call in get_image");
        EXPECT_EQ(storage[0], 0xAB);
    }
}

TEST(PutImage, XorTwiceRestoresTheScreen) {
    krz::Screen screen = noisy_screen(12, 11);
    krz::ImageStorage storage(800);
    krz::get_image(screen, at(300, 200), at(336, 229), storage);
    const krz::Screen before = noisy_screen(12, 12);
    // Other noise replaces the picture the block was captured from, so the block is combined with
    // unrelated pixels.
    screen.pixels = before.pixels;
    krz::put_image(screen, at(5, 7), storage, Action::Xor);
    // Without this check a put_image that drew nothing would pass the test.
    EXPECT_NE(screen.pixels, before.pixels);
    krz::put_image(screen, at(5, 7), storage, Action::Xor);
    EXPECT_EQ(screen.pixels, before.pixels);
}

TEST(PutImage, TheWholeBlockMustLieOnTheScreen) {
    krz::Screen screen = screen_in(12);
    krz::ImageStorage storage(100);
    krz::get_image(screen, at(0, 0), at(9, 9), storage);  // 10 x 10
    const struct {
        int x, y;
        bool fits;
    } cases[] = {{630, 470, true}, {631, 0, false}, {0, 471, false}, {-1, 0, false}, {0, -1, false}, {0, 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(failure_of([&] { krz::put_image(screen, at(c.x, c.y), storage, Action::Pset); }),
                  c.fits ? "no failure" : "Illegal function call in put_image")
            << c.x << "," << c.y;
    }
    // The limit follows the mode: mode 7 is 320 pixels wide, and a block at x = 311 would reach
    // column 320.
    krz::Screen small = screen_in(7);
    EXPECT_EQ(failure_of([&] { krz::put_image(small, at(311, 0), storage, Action::Pset); }),
              "Illegal function call in put_image");
}

TEST(PutImage, NeverReadsBeyondTheGivenBytes) {
    krz::Screen screen = screen_in(12);
    std::vector<std::uint8_t> block = {50, 0, 50, 0};  // says 50 x 50 (1404 bytes) ...
    block.resize(100);                                 // ... but holds 100
    EXPECT_EQ(failure_of([&] { krz::put_image(screen, at(0, 0), block, Action::Pset); }),
              "Illegal function call in put_image");
    // Two bytes cannot hold the size words, so the height is not there to be read.
    const std::vector<std::uint8_t> stub = {1, 0};
    EXPECT_EQ(failure_of([&] { krz::put_image(screen, at(0, 0), stub, Action::Pset); }),
              "Illegal function call in put_image");
    krz::Screen console;
    EXPECT_EQ(failure_of([&] { krz::put_image(console, at(0, 0), block, Action::Pset); }),
              "Illegal function call in put_image");
}

TEST(PutImage, StepFormTopLeftFromThePen) {
    krz::Screen screen = screen_in(12);
    krz::ImageStorage storage(10);
    krz::fill_box(screen, at(0, 0), at(0, 0), 7);
    krz::get_image(screen, at(0, 0), at(0, 0), storage);
    // Sets the pen to (100, 100) for the step below, which then leads to (105, 95). It has to
    // follow get_image, which leaves the pen at (0, 0).
    krz::set_pixel(screen, at(100, 100), 0);
    krz::put_image(screen, krz::step(5, -5), storage, Action::Pset);
    EXPECT_EQ(screen.pixel(105, 95), 7);
    EXPECT_EQ(screen.pen_x, 105);
    EXPECT_EQ(screen.pen_y, 95);
}

TEST(GetAndPut, BlockCapturedInModeNineShowsTheSameInModeTwelve) {
    krz::Screen screen = noisy_screen(9, 21);
    const std::vector<std::uint8_t> captured = rectangle(screen, 40, 300, 33, 50);
    krz::ImageStorage storage(2000);
    krz::get_image(screen, at(40, 300), at(72, 349), storage);
    // The block lives outside the screen, so it outlasts the mode change. It holds colour indices
    // and no palette, which is why the palette is still the default one after drawing.
    krz::set_screen_mode(screen, 12);
    krz::put_image(screen, at(40, 300), storage, Action::Pset);
    EXPECT_EQ(rectangle(screen, 40, 300, 33, 50), captured);
    EXPECT_EQ(screen.palette, krz::default_palette());
}

TEST(LoadPicture, RefusesABlockLargerThanItsStorage) {
    krz::test::ScratchDir scratch;
    krz::test::write_block_file("tile.001", 50, 50, 12, 702);
    krz::ImageStorage fits(702);
    krz::load_picture("tile.001", fits);
    EXPECT_EQ(fits.width(), 50);
    krz::Screen screen = screen_in(12);
    krz::put_image(screen, at(0, 0), fits, Action::Pset);
    // The block's last pixel, which shows that the data was loaded to its end.
    EXPECT_EQ(screen.pixel(49, 49), 12);

    krz::ImageStorage too_small(600);  // the file's data is cut to 1200 bytes of a 1404-byte block
    EXPECT_EQ(failure_of([&] { krz::load_picture("tile.001", too_small); }), "Bad file mode in tile.001");
    EXPECT_EQ(failure_of([&] { krz::load_picture("missing.001", fits); }), "File not found in missing.001");
}

}  // namespace
