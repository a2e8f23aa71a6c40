// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer gives what the converter reads: GIF87a, a 16-entry global
// table of the default colours, no extension blocks, the pixels as drawn.

#include "content/tools/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "machine/screen.h"
#include "tests/support/headless.h"

namespace {

using namespace krz;
using namespace krz::content;

// Draws a pattern, writes it to a file and checks that file twice: first byte by byte at fixed
// offsets, then through giflib's decoder. The first pass pins the layout, which a tolerant decoder
// would not report; the second proves that the compressed pixels unpack to the canvas.
TEST(GifWriter, WritesGif87aWithTheDefaultPalette) {
    test::ScratchDir scratch;
    Canvas canvas(37, 23);
    // Steps of 5 across and 3 down give (1,0) colour 5 and (0,1) colour 3, so swapped axes show
    // up.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) canvas.set(x, y, (x * 5 + y * 3) % 16);
    write_gif87a(canvas, "p.gif");
    const auto bytes = test::read_file("p.gif");
    // Signature 6 bytes, screen descriptor 7, table 16 * 3 = 48: the image begins at byte 61,
    // which must exist to be read below.
    ASSERT_GT(bytes.size(), 13u + 48u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    // The mask keeps the table flag (0x80) and the size bits; size 3 means 2^(3+1) = 16 entries.
    EXPECT_EQ(bytes[10] & 0x87, 0x83) << "a global table of 16 entries";
    EXPECT_EQ(bytes[11], 0) << "background colour 0";
    for (int i = 0; i < 16; ++i) {
        const Rgb& rgb = default_palette()[static_cast<std::size_t>(i)];
        EXPECT_EQ(bytes[static_cast<std::size_t>(13 + 3 * i)], rgb.r);
        EXPECT_EQ(bytes[static_cast<std::size_t>(14 + 3 * i)], rgb.g);
        EXPECT_EQ(bytes[static_cast<std::size_t>(15 + 3 * i)], rgb.b);
    }
    EXPECT_EQ(bytes[61], 0x2C) << "the image follows the table at once, no extension block";

    int error = 0;
    GifFileType* gif = DGifOpenFileName("p.gif", &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    EXPECT_EQ(gif->ExtensionBlockCount, 0);
    const SavedImage& image = gif->SavedImages[0];
    ASSERT_EQ(image.ImageDesc.Width, canvas.width);
    ASSERT_EQ(image.ImageDesc.Height, canvas.height);
    EXPECT_FALSE(image.ImageDesc.Interlace);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            ASSERT_EQ(image.RasterBits[y * canvas.width + x], canvas.at(x, y)) << x << "," << y;
    DGifCloseFile(gif, &error);
}

}  // namespace
