// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture from a drawing program, in its own colours: read from a PNG or a
// GIF file, and brought into the machine's 16 colours.

#include <cstddef>
#include <string>
#include <vector>

#include "content/tools/canvas.h"
#include "machine/screen.h"

namespace krz::content {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top
};

// A PNG (any colour type; transparency is dropped) or a GIF (its first image,
// through its own colour table), told apart by their signatures. Throws
// std::runtime_error naming the file when it cannot be read as either.
RgbPicture read_rgb_picture(const std::string& file);

struct MachineColours {
    Canvas canvas;            // each pixel the nearest of the machine's 16 colours
    std::size_t changed = 0;  // pixels whose colour was not one of them
};

// Nearest by the squared distance in RGB; of two as near, the lower index.
MachineColours to_machine_colours(const RgbPicture& picture);

}  // namespace krz::content
