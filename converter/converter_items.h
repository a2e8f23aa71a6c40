// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's items: the names typed, the crop rectangle, the capture
// storage and the GIF reader's state, for one run of grfconv.

#include <optional>
#include <string>

#include "converter/gif_decoder.h"
#include "machine/image.h"

namespace krz::converter {

struct ConverterItems {
    std::string gif_file_name;    // input name + ".gif"
    std::string image_file_name;  // output name + ".grf"
    std::string size_file_name;   // output name + ".siz"
    // The crop rectangle in mode-9 pixels, corners included, as typed.
    int left = 0, right = 0, top = 0, bottom = 0;
    int storage_count = 0;  // N: the capture storage's highest element index
    std::optional<ImageStorage> capture;
    gif::GifState reader;
};

}  // namespace krz::converter
