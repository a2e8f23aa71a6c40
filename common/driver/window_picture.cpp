/*
 * Turns a Screen into 32-bit pixels, places the picture in the window and detects whether it has
 * changed. picture_size sets the dimensions that screen_to_argb fills; that function resolves the
 * palette once, then either paints text cells and the cursor or looks up each stored pixel.
 * ShownScreen compares a screen with the copy remember last took. It covers the same Screen fields
 * the conversion reads, so a new field that affects the picture must be added to both matches and
 * remember. letterbox depends on the window size alone.
 */
#include "common/driver/window_picture.h"

#include <algorithm>
#include <array>

#include "common/font.h"

namespace krz {
namespace {

constexpr int console_cell_width = 8;
constexpr int console_cell_height = 16;
constexpr int area_width = 640;
constexpr int area_height = 480;

// Alpha is always 0xFF, so each colour is opaque: red 255, green 128, blue 0 becomes 0xFFFF8000.
std::array<std::uint32_t, 16> argb_palette(const Palette& palette) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = palette[i];
        colours[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    return colours;
}

// Rows and columns count from 1, pixels from 0. No bounds are checked here; screen_to_argb first
// makes sure that both the text grid and out are large enough.
void console_to_argb(const Screen& screen, const std::array<std::uint32_t, 16>& colours,
                     std::span<std::uint32_t> out) {
    const int columns = screen.mode->columns;
    const int rows = screen.mode->rows;
    const std::size_t line = static_cast<std::size_t>(columns) * console_cell_width;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const TextCell& cell = screen.cell(row, column);
            // The mask keeps the index inside the 16 colours, so 20 selects colour 4.
            const std::uint32_t ink = colours[cell.colour & 15u];
            const std::uint32_t paper = colours[0];
            // A cell nothing was printed into since the last clear is blank.
            const auto glyph = glyph_rows(cell.printed ? cell.glyph : std::uint8_t{' '}, console_cell_height);
            // With 80 columns a line is 640 pixels, so row 2, column 3 starts at 1 * 16 * 640 + 2
            // * 8 = 10256.
            std::uint32_t* target = out.data() +
                                    static_cast<std::size_t>(row - 1) * console_cell_height * line +
                                    static_cast<std::size_t>(column - 1) * console_cell_width;
            for (int y = 0; y < console_cell_height; ++y, target += line) {
                // Rows missing from a shorter glyph are drawn as paper instead of being read past
                // its end.
                const unsigned bits = static_cast<std::size_t>(y) < glyph.size() ? glyph[y] : 0u;
                for (int x = 0; x < console_cell_width; ++x)
                    target[x] = (bits & (0x80u >> x)) != 0 ? ink : paper;
            }
        }
    }
}

// The cursor covers the two bottom rows of its cell, like a VGA text cursor.
void console_cursor_to_argb(const Screen& screen, const std::array<std::uint32_t, 16>& colours,
                            std::span<std::uint32_t> out) {
    const int row = screen.cursor_row;
    const int column = screen.cursor_column;
    // The cursor can rest just past the last column. Drawing it there would mark the first cell of
    // the next row or, on the last row, write beyond the picture.
    if (row < 1 || row > screen.mode->rows || column < 1 || column > screen.mode->columns) return;
    const std::size_t line = static_cast<std::size_t>(screen.mode->columns) * console_cell_width;
    const std::uint32_t ink = colours[static_cast<std::size_t>(screen.text_colour) & 15u];
    for (int y = console_cell_height - 2; y < console_cell_height; ++y) {
        std::uint32_t* target = out.data() + static_cast<std::size_t>((row - 1) * console_cell_height + y) * line +
                                static_cast<std::size_t>(column - 1) * console_cell_width;
        std::fill_n(target, console_cell_width, ink);
    }
}

}  // namespace

PictureSize picture_size(const Screen& screen) {
    if (screen.mode->graphics) return {screen.mode->width, screen.mode->height};
    return {screen.mode->columns * console_cell_width, screen.mode->rows * console_cell_height};
}

void screen_to_argb(const Screen& screen, std::span<std::uint32_t> out) {
    const PictureSize size = picture_size(screen);
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    const auto colours = argb_palette(screen.palette);
    // A buffer that is too small is left untouched rather than partly filled.
    if (out.size() < count) return;
    if (!screen.mode->graphics) {
        // A grid with fewer cells than the mode needs shows as plain colour 0, still with the
        // cursor.
        if (screen.text.size() >= static_cast<std::size_t>(screen.mode->columns) * screen.mode->rows)
            console_to_argb(screen, colours, out);
        else
            std::fill_n(out.begin(), count, colours[0]);
        // Comes after the cells, which would otherwise paint over it.
        console_cursor_to_argb(screen, colours, out);
        return;
    }
    // Pixels beyond the picture are ignored, and missing ones are filled with colour 0 below.
    const std::size_t drawn = std::min(count, screen.pixels.size());
    const std::uint8_t* source = screen.pixels.data();
    for (std::size_t i = 0; i < drawn; ++i) out[i] = colours[source[i] & 15u];
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(drawn), out.begin() + static_cast<std::ptrdiff_t>(count),
              colours[0]);
}

namespace {

// printed must take part because an unprinted cell draws as a blank whatever its glyph.
bool same_cell(const TextCell& a, const TextCell& b) {
    return a.glyph == b.glyph && a.colour == b.colour && a.printed == b.printed;
}

}  // namespace

// The mode is compared by address. A new ShownScreen holds null there, so it matches no screen
// that has a mode, and the first picture counts as changed.
bool ShownScreen::matches(const Screen& screen) const {
    if (screen.mode != mode || screen.palette != palette) return false;
    // In graphics modes printing paints pixels; only the console shows its grid.
    if (screen.mode->graphics) return screen.pixels == pixels;
    // The four-iterator form of std::equal also reports grids of different lengths as unequal.
    return screen.cursor_row == cursor_row && screen.cursor_column == cursor_column &&
           screen.text_colour == text_colour &&
           std::equal(text.begin(), text.end(), screen.text.begin(), screen.text.end(), same_cell);
}

// Keeps only what the current kind of mode shows. Cursor values left from the console do no harm
// in a graphics mode, as matches does not read them there.
void ShownScreen::remember(const Screen& screen) {
    mode = screen.mode;
    palette = screen.palette;
    if (screen.mode->graphics) {
        pixels = screen.pixels;
        text.clear();
    } else {
        text = screen.text;
        cursor_row = screen.cursor_row;
        cursor_column = screen.cursor_column;
        text_colour = screen.text_colour;
        pixels.clear();
    }
}

// For 1920 x 1080 the whole multiples are 3 and 2, so the scale is 2 and the area is 1280 x 960 at
// (320, 60). A window without area gets an empty rectangle.
WindowRect letterbox(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
    const int scale = std::min(window_width / area_width, window_height / area_height);
    int width = scale * area_width;
    int height = scale * area_height;
    if (scale == 0) {
        // Too small for one whole multiple: the largest 4:3 area.
        width = std::min(window_width, window_height * 4 / 3);
        // Multiplying first keeps integer division from turning 3 / 4 into 0. A 500 x 300 window
        // gets 400 x 300 at (50, 0).
        height = width * 3 / 4;
    }
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace krz
