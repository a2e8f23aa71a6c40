// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/draw_path.h"

#include <algorithm>
#include <cstdint>

#include "machine/failure.h"

namespace krz {

namespace {

// Numbers longer than this are saturated: no string can overflow the
// arithmetic, and the coordinates they give are far off the screen anyway.
constexpr std::int64_t number_limit = std::int64_t{1} << 30;

// A cursor over the command string: what a method takes is behind position afterwards, so the
// order of calls is the grammar. The text is only viewed and must outlive the reader.
struct PathReader {
    std::string_view text;
    std::size_t position = 0;

    [[noreturn]] void bad() const { fail(failure_text::illegal_function_call, "draw_path"); }

    void skip_spaces() {
        while (position < text.size() && text[position] == ' ') ++position;
    }
    bool at_end() {
        skip_spaces();
        return position >= text.size();
    }
    char next_letter() {
        // Reads without a bounds check, so at_end() must have just returned false; that call has
        // also skipped the spaces before the letter.
        const char c = text[position++];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // An optionally signed whole number, after optional spaces.
    std::int64_t number() {
        skip_spaces();
        bool negative = false;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            negative = text[position] == '-';
            ++position;
        }
        const std::size_t start = position;
        std::int64_t value = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            // Capping at each digit keeps the product near ten times the limit, well inside 64
            // bits, while the remaining digits are still consumed.
            value = std::min(number_limit, value * 10 + (text[position] - '0'));
            ++position;
        }
        // A number has no default: "U" and "U-" both fail here.
        if (position == start) bad();
        return negative ? -value : value;
    }
    void expect_comma() {
        skip_spaces();
        if (position >= text.size() || text[position] != ',') bad();
        ++position;
    }
};

// n units at the scale: n * scale / 4 pixels, rounded to the nearest.
std::int64_t scaled(std::int64_t units, int scale) {
    const std::int64_t quarter_pixels = units * scale;
    // Halves round away from zero: 1 unit at scale 2 is 2 quarter pixels, (2 + 2) / 4 = 1.
    // Division truncates toward zero, so negatives are mirrored; adding 2 to -2 directly would
    // give 0 instead of -1.
    return quarter_pixels >= 0 ? (quarter_pixels + 2) / 4 : -((-quarter_pixels + 2) / 4);
}

void move_to(Screen& screen, std::int64_t x, std::int64_t y, bool blank) {
    // A capped number at scale 255 gives about 68 billion pixels, too many for an int, so the
    // clamp must come before the cast.
    const auto target = at(static_cast<int>(std::clamp(x, -number_limit, number_limit)),
                           static_cast<int>(std::clamp(y, -number_limit, number_limit)));
    if (blank) {
        move_pen(screen, target);
    } else {
        draw_line(screen, pen(screen), target, screen.draw_colour);
    }
}

}  // namespace

void draw_path(Screen& screen, std::string_view commands) {
    if (!screen.mode->graphics) fail(failure_text::illegal_function_call, "draw_path");
    PathReader reader{commands};
    bool blank_next = false;
    while (!reader.at_end()) {
        const char letter = reader.next_letter();
        std::int64_t dx = 0, dy = 0;
        switch (letter) {
        // Lasts until the next move, since C and S leave it set: in "BC4R8R8" only the second R
        // draws.
        case 'B': blank_next = true; continue;
        case 'C': {
            const std::int64_t colour = reader.number();
            if (colour < 0 || colour > 15) reader.bad();
            // Colour and scale are kept in the screen, so they carry over to later strings, even
            // when a later command in this one fails.
            screen.draw_colour = static_cast<int>(colour);
            continue;
        }
        case 'S': {
            const std::int64_t scale = reader.number();
            if (scale < 1 || scale > 255) reader.bad();
            screen.path_scale = static_cast<int>(scale);
            continue;
        }
        case 'M': {
            const std::int64_t x = reader.number();
            reader.expect_comma();
            const std::int64_t y = reader.number();
            // The target is absolute, in pixels: neither the scale nor the pen's position enters
            // into it.
            move_to(screen, x, y, blank_next);
            blank_next = false;
            continue;
        }
        case 'U': dy = -scaled(reader.number(), screen.path_scale); break;
        case 'D': dy = scaled(reader.number(), screen.path_scale); break;
        case 'L': dx = -scaled(reader.number(), screen.path_scale); break;
        case 'R': dx = scaled(reader.number(), screen.path_scale); break;
        default: reader.bad();
        }
        move_to(screen, std::int64_t{screen.pen_x} + dx, std::int64_t{screen.pen_y} + dy, blank_next);
        blank_next = false;
    }
}

}  // namespace krz
