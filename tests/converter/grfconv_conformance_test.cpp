// SPDX-License-Identifier: GPL-3.0-or-later
// grfconv run whole on ImageMagick's pictures: what it draws and what it
// writes for a crop must be giflib's reading of the same file, index AND 15.

#include <gtest/gtest.h>

#include <algorithm>

#include "converter/crop_dialogue.h"
#include "machine/screen.h"
#include "tests/converter/conformance_cases.h"
#include "tests/converter/converter_run.h"
#include "tests/converter/reference_gifs.h"

namespace krz::test {
namespace {

// The colour a table entry shows as: each byte to its quarter, 00/55/AA/FF.
Rgb shown_colour(const std::array<unsigned char, 3>& entry) {
    // Integer division puts each byte in its quarter: 128 / 64 = 2 gives 0xAA, and 255 / 64 = 3
    // gives 0xFF, so the product always fits in a byte.
    auto level = [](unsigned char byte) { return static_cast<std::uint8_t>(0x55 * (byte / 64)); };
    return {level(entry[0]), level(entry[1]), level(entry[2])};
}

// Each test gets a scratch directory, the case's picture saved there as tank.gif, and giflib's
// reading of it. The directory is a member, so it exists before SetUp writes the file.
class ProgramConformance : public ::testing::TestWithParam<ConformanceCase> {
protected:
    void SetUp() override {
        file_ = make_conformance_file(GetParam());
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests may
        // use file_ and reference_ without checking them.
        if (!file_) GTEST_SKIP() << "ImageMagick is not installed (scripts/setup.sh installs it)";
        reference_ = giflib_decode(*file_);
        ASSERT_TRUE(reference_.has_value());
        write_file("tank.gif", *file_);
    }
    int reference_pixel(int x, int y) const {
        // Rows are as wide as giflib's picture, not 640. Only the low four bits count on a
        // 16-colour screen: index 37 shows as 5.
        return reference_->pixels[static_cast<std::size_t>(y) * reference_->width + x] & 15;
    }

    ScratchDir dir_;
    std::optional<Bytes> file_;
    std::optional<GiflibPicture> reference_;
};

TEST_P(ProgramConformance, DrawsGiflibsPixelsAndPalette) {
    ConverterScript script;
    script.finish = false;  // the script ends at the first crop prompt
    const HeadlessRun run = run_converter_script(script);
    // giflib reads these pictures, but the program must refuse them, so there is no drawing to
    // compare.
    if (GetParam().past_file_limit) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(screen_shows(run.screen, "File size exceeds program limits"));
        return;
    }
    // Status 3 means that the script ran out while the program was still waiting for input.
    ASSERT_EQ(run.status, 3);
    const Screen& screen = run.screen;
    ASSERT_EQ(screen.mode->number, 9);
    const int width = std::min(reference_->width, 640);
    const int height = std::min(reference_->height, 350);
    const int prompt_top = 22 * 14, prompt_bottom = 23 * 14;  // text row 23 holds the prompt
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        // Pixel rows 308 to 321 are covered by the prompt's text and no longer show the picture.
        if (y >= prompt_top && y < prompt_bottom) continue;
        for (int x = 0; x < width; ++x) {
            // The count goes up only for a wrong pixel, and only the first five are listed, so a
            // badly wrong picture does not flood the log.
            if (get_pixel(screen, at(x, y)) != reference_pixel(x, y) && ++differences <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // The screen has 16 palette entries, so later colours have nowhere to go. Entry 0 is checked
    // apart because it holds the background index, cut to six bits.
    for (int i = 1; i < std::min(16, reference_->colour_count); ++i) {
        EXPECT_EQ(screen.palette[static_cast<std::size_t>(i)],
                  shown_colour(reference_->colours[static_cast<std::size_t>(i)]))
            << "entry " << i;
    }
    EXPECT_EQ(screen.palette[0], ega_colour(reference_->background & 63));
}

// A suite is instantiated by its fixture's name. The separate class lets the crop test run on
// fewer cases, since a picture beyond the file limit never reaches the crop prompts.
class ProgramCrop : public ProgramConformance {};

TEST_P(ProgramCrop, CropHoldsGiflibsPixels) {
    const int visible_width = std::min(reference_->width, 640);
    const int visible_height = std::min(reference_->height, 350);
    // The limits keep the crop inside even a one-pixel picture. A full screen gives columns 7 to
    // 59 and rows 11 to 51, a block of 53 x 41 whose left edge is not on a multiple of eight.
    const int left = std::min(7, visible_width - 1), top = std::min(11, visible_height - 1);
    const int right = std::min(left + 52, visible_width - 1), bottom = std::min(top + 40, visible_height - 1);
    ConverterScript script;
    script.crop = {std::to_string(left), std::to_string(right), std::to_string(top), std::to_string(bottom)};
    const HeadlessRun run = run_converter_script(script);
    ASSERT_EQ(run.status, 0);

    const std::int64_t count = converter::storage_count_for(left, right, top, bottom);
    EXPECT_EQ(read_text("tankn.siz"), std::to_string(count) + "\r\n");
    const std::vector<std::uint8_t> image = read_file("tankn.grf");
    // Seven bytes of header come before the array, whose elements take two bytes each.
    EXPECT_EQ(image.size(), static_cast<std::size_t>(7 + 2 * count));
    const Block block = block_of_image_file(image);
    ASSERT_EQ(block.width, right - left + 1);
    ASSERT_EQ(block.height, bottom - top + 1);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            ASSERT_EQ(block.pixels[static_cast<std::size_t>(y) * block.width + x], reference_pixel(left + x, top + y))
                << x << "," << y;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite, so each case's name has to keep to that.
auto case_name = [](const auto& case_info) { return case_info.param.name; };
INSTANTIATE_TEST_SUITE_P(ImageMagickPictures, ProgramConformance, ::testing::ValuesIn(conformance_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(ImageMagickPictures, ProgramCrop, ::testing::ValuesIn(cases_within_file_limit()), case_name);

}  // namespace
}  // namespace krz::test
