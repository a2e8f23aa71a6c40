// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture being drawn: one colour index 0..15 per pixel.

#include <cstdint>
#include <vector>

namespace krz::content {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row from the top

    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixels outside the canvas are dropped, so shapes may run over its edges.
    void set(int x, int y, int colour) {
        if (inside(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(colour);
    }
};

}  // namespace krz::content
