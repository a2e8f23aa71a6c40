// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding core against an independent encoder and decoder: GIF87a
// pictures written by ImageMagick must decode, index AND 15, to what giflib
// reads from the same files, over the whole visible 640 x 350 area.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "converter/gif_decoder.h"
#include "tests/converter/conformance_cases.h"
#include "tests/converter/reference_gifs.h"

namespace krz::test {
namespace {

// Builds each case's file, decodes it with giflib and with decode_gif, and compares the two. The
// header values come first; then a case past the file limit must report its fault and ends there,
// while the others go on to a pixel comparison. The suite at the end supplies the cases and takes
// test names from them, so case names must be unique and fit for test names.
class DecoderConformance : public ::testing::TestWithParam<ConformanceCase> {};

TEST_P(DecoderConformance, MatchesGiflibOverTheVisibleArea) {
    const std::optional<Bytes> file = make_conformance_file(GetParam());
    if (!file) GTEST_SKIP() << "ImageMagick is not installed (scripts/setup.sh installs it)";
    const std::optional<GiflibPicture> reference = giflib_decode(*file);
    ASSERT_TRUE(reference.has_value());
    // Checks the generated file, not the decoder: the case is only worth running if its colour
    // table has the intended size.
    ASSERT_EQ(reference->colour_count, GetParam().colours);

    const converter::gif::DecodedGif decoded = converter::gif::decode_gif(*file);
    EXPECT_EQ(decoded.image.width, reference->width);
    EXPECT_EQ(decoded.image.height, reference->height);
    EXPECT_EQ(decoded.image.interlaced, reference->interlaced);
    EXPECT_EQ(decoded.screen.colour_count, GetParam().colours);
    if (!GetParam().second_image_arguments.empty()) {
        EXPECT_GT(file->size(), 32000u);
    }
    // The plasma pictures are made afresh, so the file itself must first prove to be on the side
    // of the limit that the case claims.
    ASSERT_EQ(raster_runs_past_file_limit(*file), GetParam().past_file_limit);
    if (GetParam().past_file_limit) {
        ASSERT_TRUE(decoded.fault_met);
        EXPECT_EQ(decoded.fault, converter::gif::Fault::file_size_exceeds_limits);
        return;
    }
    ASSERT_FALSE(decoded.fault_met) << decoded.where;
    // Pixels outside the visible area count too: 820 x 420 gives 344400, though only 640 x 350 of
    // them are compared.
    EXPECT_EQ(decoded.pixel_count, std::int64_t{reference->width} * reference->height);
    const int width = std::min(reference->width, 640);
    const int height = std::min(reference->height, 350);
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int expected = reference->pixels[static_cast<std::size_t>(y) * reference->width + x] & 15;
            // Rows here are 640 apart whatever the picture's width, while giflib's are one picture
            // width apart.
            const int drawn = decoded.visible[static_cast<std::size_t>(y) * 640 + x] & 15;
            // The count goes up on every mismatch, but only the first five are listed.
            if (expected != drawn && ++differences <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(ImageMagickPictures, DecoderConformance, ::testing::ValuesIn(conformance_cases()),
                         [](const auto& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace krz::test
