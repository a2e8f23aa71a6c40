// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen: the four modes, the frame buffer (one colour index per pixel),
// the palette, the text cursor and colour, the shared pen, and every text and
// graphics operation that draws on it.
//
// Text is code page 437: every char of a printed string is one glyph.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace krz {

struct ModeInfo {
    int number;  // 12, 9, 7 or 0
    int width;   // pixels (mode 0: the console drawn with the 8 x 16 font)
    int height;
    int columns;  // text grid
    int rows;
    int cell_height;  // font cell height; every cell is 8 wide
    bool graphics;    // false for the text console, mode 0
};

// The mode's geometry; any number other than 12, 9 and 7 gives mode 0.
const ModeInfo& mode_info(int mode);
bool is_screen_mode(int mode);

// A point of a graphics operation: absolute, or in step form relative to the pen.
struct Point {
    int x = 0;
    int y = 0;
    bool step = false;
};
constexpr Point at(int x, int y) { return {x, y, false}; }
constexpr Point step(int dx, int dy) { return {dx, dy, true}; }

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 16>;
const Palette& default_palette();

// The standard console colour of mode 0 (light grey on black).
inline constexpr int console_text_colour = 7;

// One cell of the text grid: what was printed there since the last clear.
struct TextCell {
    std::uint8_t glyph = ' ';
    std::uint8_t colour = 0;
    bool printed = false;
};

struct Screen {
    const ModeInfo* mode = &mode_info(0);
    std::vector<std::uint8_t> pixels;  // width x height colour indices (graphics modes)
    std::vector<TextCell> text;        // columns x rows
    Palette palette = default_palette();
    int text_colour = console_text_colour;
    int cursor_row = 1;
    int cursor_column = 1;
    int pen_x = 0;
    int pen_y = 0;
    int draw_colour = console_text_colour;
    int path_scale = 4;  // drawing-command scale n: distances times n / 4
    // Bumped by every change a driver would need to show.
    std::uint64_t generation = 0;

    Screen();
    std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y) * mode->width + x]; }
    std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * mode->width + x]; }
    TextCell& cell(int row, int column) {
        return text[static_cast<std::size_t>(row - 1) * mode->columns + (column - 1)];
    }
    const TextCell& cell(int row, int column) const {
        return text[static_cast<std::size_t>(row - 1) * mode->columns + (column - 1)];
    }
};

// Screen and text.
void set_screen_mode(Screen& screen, int mode);
void clear_screen(Screen& screen);
void set_text_color(Screen& screen, int colour);
void locate(Screen& screen, int row, int column);
void print_text(Screen& screen, std::string_view text);
void new_line(Screen& screen);
void next_zone(Screen& screen);
// print_text then new_line.
void print_line(Screen& screen, std::string_view text);
// number_text and one space, after a new line when that does not fit the row.
void print_number(Screen& screen, std::int64_t value);

// Graphics: each fails with "Illegal function call" in mode 0.
void draw_line(Screen& screen, Point from, Point to, int colour);
void draw_box(Screen& screen, Point corner1, Point corner2, int colour);
void fill_box(Screen& screen, Point corner1, Point corner2, int colour);
// set_pixel for the points that are not the common case below: step form,
// off the screen, mode 0 or a colour out of range.
void set_any_pixel(Screen& screen, Point point, int colour);
// Inline for an absolute point on a graphics screen: the converter draws a
// picture pixel by pixel through it.
inline void set_pixel(Screen& screen, Point point, int colour) {
    const ModeInfo& mode = *screen.mode;
    if (point.step || !mode.graphics || colour < 0 || colour > 15 || point.x < 0 || point.y < 0 ||
        point.x >= mode.width || point.y >= mode.height) {
        set_any_pixel(screen, point, colour);
        return;
    }
    screen.pen_x = point.x;
    screen.pen_y = point.y;
    screen.draw_colour = colour;
    screen.pixel(point.x, point.y) = static_cast<std::uint8_t>(colour);
    ++screen.generation;
}
// -1 outside the screen; never moves the pen.
int get_pixel(const Screen& screen, Point point);
// 16 six-bit EGA colour values, entry i for colour index i.
void set_palette(Screen& screen, std::span<const int, 16> values);
Rgb ega_colour(int value);

// Moves the pen without drawing (a step-form point from the pen). Points far
// off the screen are held within 2^28 of the origin so no arithmetic on them
// can overflow.
void move_pen(Screen& screen, Point point);

// The current pen as an absolute point.
inline Point pen(const Screen& screen) { return at(screen.pen_x, screen.pen_y); }

}  // namespace krz
