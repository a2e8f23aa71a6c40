// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures from drawing programs into the machine's colours: a GIF's colours
// are read through its own table, whatever its order, a PNG's as they are,
// and each pixel becomes the nearest of the machine's 16 colours.

#include "content/tools/rgb_picture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "content/tools/asset_table.h"
#include "tests/support/headless.h"

namespace {

using namespace krz;
using namespace krz::content;

// A GIF whose table holds the colours given, its pixels indexes into it.
void write_gif(const std::string& file, const std::vector<Rgb>& table, int width, const std::vector<int>& pixels) {
    std::vector<GifColorType> colours;
    for (const Rgb& c : table) colours.push_back({c.r, c.g, c.b});
    while (colours.size() < 16) colours.push_back({0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    const int height = static_cast<int>(pixels.size()) / width;
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 4, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> line(pixels.begin(), pixels.end());
    ASSERT_EQ(EGifPutLine(gif, line.data(), static_cast<int>(line.size())), GIF_OK);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

void write_rgb_png(const std::string& file, int width, const std::vector<Rgb>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(pixels.size()) / image.width;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

std::vector<int> indexes(const Canvas& canvas) { return {canvas.pixels.begin(), canvas.pixels.end()}; }

TEST(RgbPicture, AGifTableInAnotherOrderGivesTheMachinesIndexesOfItsColours) {
    test::ScratchDir scratch;
    // ImageMagick sorts its table: light blue, red, black, not the machine's order.
    const Palette& machine = default_palette();
    write_gif("sorted.gif", {machine[9], machine[4], machine[0]}, 3, {0, 1, 2, 2, 1, 0});
    const MachineColours converted = to_machine_colours(read_rgb_picture("sorted.gif"));
    EXPECT_EQ(converted.canvas.width, 3);
    EXPECT_EQ(converted.canvas.height, 2);
    EXPECT_EQ(indexes(converted.canvas), (std::vector<int>{9, 4, 0, 0, 4, 9}));
    EXPECT_EQ(converted.changed, 0u);
}

TEST(RgbPicture, EachColourBecomesTheNearestOfTheMachines) {
    struct Case {
        Rgb colour;
        int nearest;
    };
    const Case cases[] = {
        {{0xAA, 0x55, 0x00}, 6},   // brown, exactly
        {{0x12, 0x34, 0x56}, 8},   // a dark slate: grey is nearest
        {{0xFE, 0xFE, 0xFE}, 15},  // nearly white
        {{0x00, 0x00, 0x55}, 0},   // as near black as blue: the lower index
        {{0xF0, 0x60, 0x50}, 12},  // a salmon: light red
    };
    std::vector<Rgb> row;
    for (const Case& c : cases) row.push_back(c.colour);
    test::ScratchDir scratch;
    write_rgb_png("row.png", static_cast<int>(row.size()), row);
    const MachineColours converted = to_machine_colours(read_rgb_picture("row.png"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(converted.canvas.pixels[i], cases[i].nearest) << "case " << i;
    EXPECT_EQ(converted.changed, std::size(cases) - 1) << "all but the brown changed";
}

TEST(RgbPicture, WhatIsNeitherAPngNorAGifIsRefusedByName) {
    test::ScratchDir scratch;
    test::write_file("notes.txt", std::string_view("GIF? no, a note"));
    test::write_file("cut.gif", std::string_view("GIF87a\x10"));
    for (const char* file : {"notes.txt", "cut.gif", "missing.png"}) {
        try {
            read_rgb_picture(file);
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(file) + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(AssetTable, APictureTooLargeForItsNameIsToldWhy) {
    EXPECT_EQ(misfit(*find_asset("border01"), 20, 15), std::nullopt);
    EXPECT_EQ(misfit(*find_asset("border01"), 21, 15), "border01 is 21 x 15, larger than 20 x 15");
    EXPECT_EQ(misfit(*find_asset("hwall01"), 50, 50), std::nullopt);
    EXPECT_EQ(misfit(*find_asset("hwall01"), 50, 51), "hwall01 is 50 x 51, larger than 50 x 50");
}

}  // namespace
