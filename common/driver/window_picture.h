#pragma once
// The two pure steps between the frame buffer and the window: turning the
// screen into 32-bit pixels, and placing that picture in the window.

#include <cstdint>
#include <span>
#include <vector>

#include "common/screen.h"

namespace krz {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The picture the screen shows at its own size: the mode's pixels, or in the
// text console the 80 x 25 grid in the 8 x 16 font (640 x 400).
PictureSize picture_size(const Screen& screen);

// The screen as 0xAARRGGBB pixels in its current palette, row by row; out
// holds picture_size() pixels. The console draws the glyph of each cell printed
// since the last clear in the cell's colour on colour 0, and shows where the
// next character goes with a steady underline cursor in the text colour, as a
// PC console does (steady, so that a waiting program needs no frames).
void screen_to_argb(const Screen& screen, std::span<std::uint32_t> out);

// A copy of what the window shows, to tell a screen that was drawn again but
// looks the same (a status row repainted every tick) from one that changed.
struct ShownScreen {
    const ModeInfo* mode = nullptr;
    Palette palette{};
    std::vector<std::uint8_t> pixels;  // graphics modes
    std::vector<TextCell> text;        // the console, with its cursor
    int cursor_row = 0;
    int cursor_column = 0;
    int text_colour = 0;

    // True when the screen would show exactly this picture.
    bool matches(const Screen& screen) const;
    void remember(const Screen& screen);
};

// Where the picture goes in a window of the given size: every mode fills the
// same 4:3 area, as on a monitor, so 640 x 350 and 320 x 200 are stretched
// to it. The area is the largest whole multiple of 640 x 480 that fits,
// centred, with black bars around; a window smaller than 640 x 480 gets the
// largest 4:3 area that fits.
WindowRect letterbox(int window_width, int window_height);

}  // namespace krz
