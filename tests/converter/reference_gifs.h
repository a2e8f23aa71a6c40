// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures from programs nobody here wrote: GIF87a files made by ImageMagick
// at test time, and giflib's reading of any GIF file.

#include <gif_lib.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/converter/gif_bytes.h"

namespace krz::test {

// `convert -seed 7 ARGUMENTS GIF87:file`, read back; nothing when ImageMagick
// is not installed or fails.
std::optional<Bytes> imagemagick_gif(const std::string& arguments);

struct GiflibPicture {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int colour_count = 0;
    int background = 0;
    std::vector<std::array<unsigned char, 3>> colours;  // the global table
    std::vector<unsigned char> pixels;                  // colour indices, rows top to bottom
};
// giflib reading a file held in memory: DGifOpen(&input, read_gif_memory, &error).
struct GifMemoryInput {
    const Bytes* bytes;
    std::size_t position;
};
int read_gif_memory(GifFileType* gif, GifByteType* out, int wanted);

// DGifSlurp of the bytes; nothing when giflib cannot read them.
std::optional<GiflibPicture> giflib_decode(const Bytes& file);

}  // namespace krz::test
