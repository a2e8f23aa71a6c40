// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pure steps between the frame buffer and the window: the picture the
// window shows, what changed in it since the last frame, and drawing a part
// of it scaled into the window's pixels.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/screen.h"
#include "platform/base/screen_picture.h"

namespace krz {

// A rectangle of pixels, in the picture or in the window.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The picture the window shows: picture_indices(), and in the text console a
// steady underline cursor in the text colour where the next character goes,
// as a PC console shows it (steady, so that a waiting program needs no
// frames). The cursor is the window's alone: shots leave it out.
void window_picture(const Screen& screen, std::vector<std::uint8_t>& picture);

// Rectangles, in picture pixels, that together cover every pixel where the
// two pictures of the given size differ: one for each run of changed rows,
// as wide as the changes in it, with runs only a few rows apart joined.
// Empty when the pictures are the same.
std::vector<PixelRect> changed_rects(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                                     PictureSize size);

// Where the picture goes in a window of the given size: every mode fills the
// same 4:3 area, as on a monitor, so 640 x 350 and 320 x 200 are stretched
// to it. The area is the largest whole multiple of 640 x 480 that fits,
// centred, with black bars around; a window smaller than 640 x 480 gets the
// largest 4:3 area that fits.
PixelRect letterbox(int window_width, int window_height);

// Where the picture goes on a whole screen: the letterbox's whole multiple
// where it fills at least three quarters of the screen's height, otherwise
// (a 1366 x 768 screen, say) the largest 4:3 area, centred.
PixelRect full_screen_area(int screen_width, int screen_height);

// 32-bit pixels of a window surface: pitch is the length of a row in pixels.
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Draws part of the picture (in picture pixels) into area of the window,
// where the whole picture fills area, nearest neighbour: every window pixel
// takes the picture pixel its position falls on, through colours. Returns
// the window pixels it drew, clipped to the window.
PixelRect draw_scaled(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window);

}  // namespace krz
