// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/converter/conformance_cases.h"

#include "tests/converter/reference_gifs.h"

namespace krz::test {

namespace {

// Where the first image descriptor starts: after the header and global table.
std::size_t image_descriptor_offset(const Bytes& file) {
    // Byte 10 holds the flags: bit 7 says a global table follows, and the low three bits n give it
    // 2^(n+1) colours of 3 bytes. With 16 colours n is 3, so the table takes 3 << 4 = 48 bytes and
    // the image starts at 13 + 48 = 61. The result holds when the image follows the table
    // directly.
    const int flags = file.size() > 10 ? file[10] : 0;
    return 13 + ((flags & 128) != 0 ? 3u << ((flags & 7) + 1) : 0u);
}

}  // namespace

const std::vector<ConformanceCase>& conformance_cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ConformanceCase> cases = {
        {"TwoColours", "-size 101x61 plasma:fractal +dither -colors 2", 2, ""},
        {"FourColoursInterlacedOddWidth", "-size 257x133 plasma:fractal -blur 0x2 +dither -colors 4 -interlace GIF", 4,
         ""},
        {"SixteenColoursWholeScreen", "-size 640x350 plasma:fractal -blur 0x2 +dither -colors 16", 16, ""},
        {"SixteenColoursNoise", "-size 123x45 xc: +noise Random +dither -colors 16", 16, ""},
        {"ColoursAbove15Interlaced", "-size 199x131 plasma:fractal +dither -colors 256 -interlace GIF", 256, ""},
        {"WiderAndTallerThanTheScreen", "-size 820x420 plasma:fractal -blur 0x4 +dither -colors 4", 4, ""},
        {"LargerInterlacedOddSize", "-size 701x377 plasma:fractal -blur 0x4 +dither -colors 16 -interlace GIF", 16, ""},
        {"GradientWiderThanTheScreen", "-size 700x400 gradient:red-blue +dither -colors 16", 16, ""},
        {"SinglePixel", "-size 1x1 xc:red -colors 2", 2, ""},
        {"SecondImageMakesTheFileLong", "-size 300x200 plasma:fractal -blur 0x3 +dither -colors 16", 16,
         "-size 640x350 plasma:fractal +dither -colors 16", false},
        {"RasterPastTheFileLimit", "-size 640x350 plasma:fractal +dither -colors 16", 16, "", true},
        {"RasterPastTheFileLimitInterlaced", "-size 333x201 plasma:fractal +dither -colors 256 -interlace GIF", 256, "",
         true},
    };
    return cases;
}

std::vector<ConformanceCase> cases_within_file_limit() {
    std::vector<ConformanceCase> cases;
    for (const ConformanceCase& c : conformance_cases()) {
        // The flag is about the first raster, not the file's length, so
        // SecondImageMakesTheFileLong stays in.
        if (!c.past_file_limit) cases.push_back(c);
    }
    return cases;
}

std::optional<Bytes> make_conformance_file(const ConformanceCase& c) {
    std::optional<Bytes> file = imagemagick_gif(c.arguments);
    // A missing file and a case with one image both leave here unchanged.
    if (!file || c.second_image_arguments.empty()) return file;
    const std::optional<Bytes> second = imagemagick_gif(c.second_image_arguments);
    if (!second) return std::nullopt;
    // Drop the first file's trailer and take the second's image, trailer included.
    file->pop_back();
    // The offset comes from the second file's own flags, as its table may differ in size from the
    // first's. Its header and table are left out, so only the image and trailer are joined on.
    file->insert(file->end(), second->begin() + static_cast<std::ptrdiff_t>(image_descriptor_offset(*second)),
                 second->end());
    return file;
}

bool raster_runs_past_file_limit(const Bytes& file) {
    std::size_t position = image_descriptor_offset(file) + 10 + 1;  // descriptor, then the code size
    // position stands on a block's length byte; a zero length ends the raster.
    while (position < file.size() && file[position] != 0) {
        const std::size_t length = file[position];
        // position + length is the block's last byte, counted from 0. A 255-byte block whose
        // length byte is at 31745 ends at 32000 and counts; one position earlier it ends at 31999
        // and does not.
        if (position + length >= 32000) return true;
        position += length + 1;
    }
    return false;
}

}  // namespace krz::test
