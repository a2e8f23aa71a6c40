// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/screen_picture.h"

#include <algorithm>
#include <cstring>

#include "machine/font.h"

namespace krz {
namespace {

// Turns the machine's screen into one byte per pixel, row by row, or into lines of UTF-8.
// picture_indices() sizes the caller's buffer with picture_size(), then either masks a copy of the
// frame buffer or zeroes the buffer and has draw_console() put glyphs over it. draw_console()
// relies on that order: it writes only the set bits and does not check the buffer's size.
// text_grid() reads the same text cells without going through a picture. All of them dereference
// screen.mode, so it must be set first.
void draw_console(const Screen& screen, std::vector<std::uint8_t>& picture) {
    const ModeInfo& mode = *screen.mode;
    const auto line = static_cast<std::size_t>(mode.columns) * console_cell_width;
    for (int row = 1; row <= mode.rows; ++row) {
        for (int column = 1; column <= mode.columns; ++column) {
            const auto index = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(mode.columns) +
                               static_cast<std::size_t>(column - 1);
            // Cells are visited in index order, so once one is missing all later ones are too.
            if (index >= screen.text.size()) return;
            const TextCell& cell = screen.text[index];
            if (!cell.printed) continue;
            const auto glyph = glyph_rows(cell.glyph, console_cell_height);
            const auto ink = static_cast<std::uint8_t>(cell.colour & 15u);
            // Row 2, column 3 of an 80-column grid starts at 1 * 16 * 640 + 2 * 8 = 10256.
            std::uint8_t* target = picture.data() + static_cast<std::size_t>(row - 1) * console_cell_height * line +
                                   static_cast<std::size_t>(column - 1) * console_cell_width;
            // Capped at the cell's height, so that a longer glyph cannot run past the buffer from
            // the bottom row.
            for (const std::uint8_t bits : glyph.first(std::min<std::size_t>(glyph.size(), console_cell_height))) {
                for (int x = 0; x < console_cell_width; ++x) {
                    if ((bits & (0x80u >> x)) != 0) target[x] = ink;
                }
                target += line;
            }
        }
    }
}

}  // namespace

PictureSize picture_size(const Screen& screen) {
    if (screen.mode->graphics) return {screen.mode->width, screen.mode->height};
    return {screen.mode->columns * console_cell_width, screen.mode->rows * console_cell_height};
}

void picture_indices(const Screen& screen, std::vector<std::uint8_t>& picture) {
    const PictureSize size = picture_size(screen);
    const auto count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (!screen.mode->graphics) {
        picture.assign(count, 0);
        draw_console(screen, picture);
        return;
    }
    // The window takes this picture at every frame: copied, then masked a
    // word at a time, so that no stray byte can index past the palette.
    picture.resize(count);
    const std::size_t have = std::min(count, screen.pixels.size());
    std::memcpy(picture.data(), screen.pixels.data(), have);
    // The caller may reuse its buffer, and resize() keeps old bytes, so a short frame buffer would
    // otherwise leave the last picture showing here.
    std::fill(picture.begin() + static_cast<std::ptrdiff_t>(have), picture.end(), std::uint8_t{0});
    constexpr std::uint64_t low_nibbles = 0x0F0F0F0F0F0F0F0Full;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= count; at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // memcpy lets the word be read at whatever alignment the buffer has; the mask is the same
        // in every byte, so byte order does not matter.
        std::memcpy(&word, picture.data() + at, sizeof word);
        word &= low_nibbles;
        std::memcpy(picture.data() + at, &word, sizeof word);
    }
    for (; at < count; ++at) picture[at] &= 15u;
}

std::string text_grid(const Screen& screen) {
    const ModeInfo& mode = *screen.mode;
    std::string grid;
    for (int row = 1; row <= mode.rows; ++row) {
        std::string line(static_cast<std::size_t>(mode.columns), ' ');
        for (int column = 1; column <= mode.columns; ++column) {
            const auto index = static_cast<std::size_t>(row - 1) * mode.columns + (column - 1);
            const bool printed = index < screen.text.size() && screen.text[index].printed;
            if (printed) line[static_cast<std::size_t>(column - 1)] = static_cast<char>(screen.text[index].glyph);
        }
        // Converted only once the row is complete: one glyph byte may become several UTF-8 bytes,
        // which would shift the columns.
        grid += cp437_to_utf8(line) + "\n";
    }
    return grid;
}

}  // namespace krz
