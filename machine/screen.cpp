// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/screen.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "machine/failure.h"
#include "machine/font.h"
#include "machine/numbers.h"

namespace krz {

static_assert(std::endian::native == std::endian::little, "glyph rows are written as little-endian words");

namespace {

constexpr ModeInfo mode_12{12, 640, 480, 80, 30, 16, true};
constexpr ModeInfo mode_9{9, 640, 350, 80, 25, 14, true};
constexpr ModeInfo mode_7{7, 320, 200, 40, 25, 8, true};
constexpr ModeInfo mode_0{0, 640, 400, 80, 25, 16, false};

constexpr int print_zones[] = {15, 29, 43, 57};

// Coordinates are kept within this range so that no sum or product of them
// can overflow; only points far off the screen are affected.
constexpr std::int64_t coordinate_limit = std::int64_t{1} << 28;

int clamp_coordinate(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -coordinate_limit, coordinate_limit));
}

void require_graphics(const Screen& screen, std::string_view operation) {
    if (!screen.mode->graphics) fail(failure_text::illegal_function_call, operation);
}

void require_colour(int colour, std::string_view operation) {
    if (colour < 0 || colour > 15) fail(failure_text::illegal_function_call, operation);
}

// A point as an absolute position: step-form points are taken from the pen.
Point resolve(const Screen& screen, Point point) {
    if (!point.step) return point;
    return at(clamp_coordinate(std::int64_t{screen.pen_x} + point.x),
              clamp_coordinate(std::int64_t{screen.pen_y} + point.y));
}

// The two points of a two-point operation: the first from the pen, the
// second from the first; the pen ends on the second.
std::pair<Point, Point> resolve_pair(Screen& screen, Point first, Point second) {
    move_pen(screen, first);
    const Point a = pen(screen);
    move_pen(screen, second);
    return {a, pen(screen)};
}

void reset_drawing_state(Screen& screen) {
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    screen.pen_x = screen.mode->width / 2;
    screen.pen_y = screen.mode->height / 2;
    screen.draw_colour = screen.text_colour;
    screen.path_scale = 4;
}

void blank_screen(Screen& screen) {
    const ModeInfo& mode = *screen.mode;
    if (mode.graphics) {
        screen.pixels.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
    } else {
        screen.pixels.clear();
    }
    screen.text.assign(static_cast<std::size_t>(mode.columns) * mode.rows, TextCell{});
}

// Fills the clipped rectangle; the corners are in order (x1 <= x2, y1 <= y2).
void fill_clipped(Screen& screen, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour) {
    const ModeInfo& mode = *screen.mode;
    x1 = std::max<std::int64_t>(x1, 0);
    y1 = std::max<std::int64_t>(y1, 0);
    x2 = std::min<std::int64_t>(x2, mode.width - 1);
    y2 = std::min<std::int64_t>(y2, mode.height - 1);
    if (x1 > x2 || y1 > y2) return;
    const auto length = static_cast<std::size_t>(x2 - x1 + 1);
    const auto ink = static_cast<std::uint8_t>(colour);
    if (length == 1) {  // a vertical line: a store a row, not a memset call
        for (auto y = static_cast<int>(y1); y <= y2; ++y) screen.pixel(static_cast<int>(x1), y) = ink;
        return;
    }
    for (auto y = static_cast<int>(y1); y <= y2; ++y) std::memset(&screen.pixel(static_cast<int>(x1), y), ink, length);
}

// The eight pixels of one glyph row as a word whose byte i (in memory
// order, little-endian) is pixel i: 1 where bit 7 - i is set, else 0. The
// byte copies of the row keep one bit each; adding 0x7F to a byte turns any
// set bit into bit 7, without carries into the next byte.
std::uint64_t glyph_row_pixels(std::uint8_t bits) {
    const std::uint64_t one_bit_each = (bits * 0x0101010101010101ull) & 0x0102040810204080ull;
    return ((one_bit_each + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 7;
}

void draw_glyph(Screen& screen, int row, int column, std::uint8_t glyph) {
    const ModeInfo& mode = *screen.mode;
    const auto rows = glyph_rows(glyph, mode.cell_height);
    const int left = 8 * (column - 1);
    const int top = mode.cell_height * (row - 1);
    const auto ink = static_cast<std::uint64_t>(screen.text_colour);
    for (int r = 0; r < mode.cell_height; ++r) {
        const std::uint64_t pixels = glyph_row_pixels(rows[static_cast<std::size_t>(r)]) * ink;
        std::memcpy(&screen.pixel(left, top + r), &pixels, 8);
    }
}

void put_character(Screen& screen, std::uint8_t glyph) {
    const ModeInfo& mode = *screen.mode;
    // The cursor may rest just past the last column; the next character then
    // starts the next row.
    if (screen.cursor_column > mode.columns) new_line(screen);
    TextCell& cell = screen.cell(screen.cursor_row, screen.cursor_column);
    cell = {glyph, static_cast<std::uint8_t>(screen.text_colour), true};
    if (mode.graphics) draw_glyph(screen, screen.cursor_row, screen.cursor_column, glyph);
    ++screen.cursor_column;
}

void scroll_up(Screen& screen) {
    const ModeInfo& mode = *screen.mode;
    const auto columns = static_cast<std::size_t>(mode.columns);
    std::move(screen.text.begin() + static_cast<std::ptrdiff_t>(columns), screen.text.end(), screen.text.begin());
    std::fill(screen.text.end() - static_cast<std::ptrdiff_t>(columns), screen.text.end(), TextCell{});
    if (mode.graphics) {
        const auto band = static_cast<std::size_t>(mode.width) * mode.cell_height;
        std::memmove(screen.pixels.data(), screen.pixels.data() + band, screen.pixels.size() - band);
        std::memset(screen.pixels.data() + screen.pixels.size() - band, 0, band);
    }
}

// One pixel of a clipped line.
void plot(Screen& screen, std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < screen.mode->width && y < screen.mode->height) {
        screen.pixel(static_cast<int>(x), static_cast<int>(y)) = colour;
    }
}

}  // namespace

const ModeInfo& mode_info(int mode) {
    switch (mode) {
    case 12: return mode_12;
    case 9: return mode_9;
    case 7: return mode_7;
    default: return mode_0;
    }
}

bool is_screen_mode(int mode) { return mode == 12 || mode == 9 || mode == 7 || mode == 0; }

const Palette& default_palette() {
    // clang-format off
    static const Palette palette = {{
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    }};
    // clang-format on
    return palette;
}

Screen::Screen() {
    blank_screen(*this);
    reset_drawing_state(*this);
}

void set_screen_mode(Screen& screen, int mode) {
    if (!is_screen_mode(mode)) fail(failure_text::illegal_function_call, "set_screen_mode");
    if (mode == screen.mode->number) return;  // the current mode: nothing changes at all
    screen.mode = &mode_info(mode);
    blank_screen(screen);
    screen.palette = default_palette();
    screen.text_colour = screen.mode->graphics ? 15 : console_text_colour;
    reset_drawing_state(screen);
    ++screen.generation;
}

void clear_screen(Screen& screen) {
    blank_screen(screen);
    reset_drawing_state(screen);
    ++screen.generation;
}

void set_text_color(Screen& screen, int colour) {
    require_colour(colour, "set_text_color");
    screen.text_colour = colour;
}

void locate(Screen& screen, int row, int column) {
    if (row < 1 || row > screen.mode->rows || column < 1 || column > screen.mode->columns) {
        fail(failure_text::illegal_function_call, "locate");
    }
    screen.cursor_row = row;
    screen.cursor_column = column;
    ++screen.generation;
}

void print_text(Screen& screen, std::string_view text) {
    for (char ch : text) put_character(screen, static_cast<std::uint8_t>(ch));
    ++screen.generation;
}

void new_line(Screen& screen) {
    screen.cursor_column = 1;
    if (screen.cursor_row < screen.mode->rows) {
        ++screen.cursor_row;
    } else {
        scroll_up(screen);
    }
    ++screen.generation;
}

// Zones start at columns 1, 15, 29, 43 and 57; from the last zone on, and
// where the next zone would lie beyond a narrow row (mode 7), a new line
// starts instead.
void next_zone(Screen& screen) {
    const int column = screen.cursor_column;
    const int* zone =
        std::find_if(std::begin(print_zones), std::end(print_zones), [column](int start) { return start > column; });
    if (zone == std::end(print_zones) || *zone > screen.mode->columns) {
        new_line(screen);
        return;
    }
    print_text(screen, std::string(static_cast<std::size_t>(*zone - column), ' '));
}

void print_line(Screen& screen, std::string_view text) {
    print_text(screen, text);
    new_line(screen);
}

void print_number(Screen& screen, std::int64_t value) {
    const std::string printed = number_text(value) + " ";
    const auto room = static_cast<std::size_t>(std::max(0, screen.mode->columns - screen.cursor_column + 1));
    if (screen.cursor_column != 1 && printed.size() > room) new_line(screen);
    print_text(screen, printed);
}

void draw_line(Screen& screen, Point from, Point to, int colour) {
    require_graphics(screen, "draw_line");
    require_colour(colour, "draw_line");
    const auto [a, b] = resolve_pair(screen, from, to);
    screen.draw_colour = colour;
    ++screen.generation;

    // Bresenham's pixels in closed form: the pixel at step i along the major
    // axis lies round(i * minor / major) along the minor one, ties away from
    // the start. Only the steps whose major coordinate is on the screen are
    // walked, so a line reaching far off the screen costs no more than one
    // across it.
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
    const std::int64_t major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major_start = x_major ? a.x : a.y;
    const std::int64_t minor_start = x_major ? a.y : a.x;
    const std::int64_t extent = x_major ? screen.mode->width : screen.mode->height;

    // Steps i in [first, last] keep the major coordinate within [0, extent).
    std::int64_t first = 0;
    std::int64_t last = major;
    if (major_step > 0) {
        first = std::max<std::int64_t>(first, -major_start);
        last = std::min<std::int64_t>(last, extent - 1 - major_start);
    } else {
        first = std::max<std::int64_t>(first, major_start - (extent - 1));
        last = std::min<std::int64_t>(last, major_start);
    }
    const auto ink = static_cast<std::uint8_t>(colour);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const std::int64_t along = major_start + major_step * i;
        const std::int64_t across = minor_start + minor_step * offset;
        if (x_major) {
            plot(screen, along, across, ink);
        } else {
            plot(screen, across, along, ink);
        }
    }
}

void draw_box(Screen& screen, Point corner1, Point corner2, int colour) {
    require_graphics(screen, "draw_box");
    require_colour(colour, "draw_box");
    const auto [a, b] = resolve_pair(screen, corner1, corner2);
    screen.draw_colour = colour;
    const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const std::int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    fill_clipped(screen, left, top, right, top, colour);
    fill_clipped(screen, left, bottom, right, bottom, colour);
    fill_clipped(screen, left, top, left, bottom, colour);
    fill_clipped(screen, right, top, right, bottom, colour);
    ++screen.generation;
}

void fill_box(Screen& screen, Point corner1, Point corner2, int colour) {
    require_graphics(screen, "fill_box");
    require_colour(colour, "fill_box");
    const auto [a, b] = resolve_pair(screen, corner1, corner2);
    screen.draw_colour = colour;
    fill_clipped(screen, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), colour);
    ++screen.generation;
}

void move_pen(Screen& screen, Point point) {
    const Point absolute = resolve(screen, point);
    screen.pen_x = clamp_coordinate(absolute.x);
    screen.pen_y = clamp_coordinate(absolute.y);
}

void set_any_pixel(Screen& screen, Point point, int colour) {
    require_graphics(screen, "set_pixel");
    require_colour(colour, "set_pixel");
    move_pen(screen, point);
    screen.draw_colour = colour;
    plot(screen, screen.pen_x, screen.pen_y, static_cast<std::uint8_t>(colour));
    ++screen.generation;
}

int get_pixel(const Screen& screen, Point point) {
    require_graphics(screen, "get_pixel");
    const Point p = resolve(screen, point);
    if (p.x < 0 || p.y < 0 || p.x >= screen.mode->width || p.y >= screen.mode->height) return -1;
    return screen.pixel(p.x, p.y);
}

Rgb ega_colour(int value) {
    auto level = [value](int two_thirds_bit, int one_third_bit) {
        static constexpr std::uint8_t levels[] = {0x00, 0x55, 0xAA, 0xFF};
        return levels[2 * ((value >> two_thirds_bit) & 1) + ((value >> one_third_bit) & 1)];
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

void set_palette(Screen& screen, std::span<const int, 16> values) {
    require_graphics(screen, "set_palette");
    for (int value : values) {
        if (value < 0 || value > 63) fail(failure_text::illegal_function_call, "set_palette");
    }
    for (std::size_t i = 0; i < values.size(); ++i) screen.palette[i] = ega_colour(values[i]);
    ++screen.generation;
}

}  // namespace krz
