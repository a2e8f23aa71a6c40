// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the picture-drawing tests draw into and from: a window's pixels in
// memory, every pixel first `untouched`, and a picture whose pixels each tell
// their own position.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/screen_picture.h"
#include "platform/base/window_picture.h"

namespace krz {

// No colour a test draws with.
constexpr std::uint32_t untouched = 0xDEADBEEFu;

struct TestWindow {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    TestWindow(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), untouched) {}
    WindowPixels view() { return {pixels.data(), width, height, width}; }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Every picture pixel a colour of its own position, so that each window
// pixel tells which picture pixel it shows.
inline std::vector<std::uint8_t> patterned(PictureSize size) {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            picture[static_cast<std::size_t>(y * size.width + x)] = static_cast<std::uint8_t>((x * 3 + y * 5) % 16);
    return picture;
}

}  // namespace krz
