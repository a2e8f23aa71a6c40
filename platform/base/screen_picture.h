// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen as a picture of colour indices at the mode's own size: what a
// PNG shot holds and what the window shows (before its console cursor).

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace krz {

// The text console is drawn in the 8 x 16 font.
inline constexpr int console_cell_width = 8;
inline constexpr int console_cell_height = 16;

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The mode's pixels, or in the text console its grid in 8 x 16 cells (640 x 400).
PictureSize picture_size(const Screen& screen);

// Fills picture with picture_size() colour indices, row by row. Graphics
// modes give their pixels; the console gives the glyph of every cell printed
// since the last clear in the cell's colour on colour 0, and colour 0 for the
// rest. A frame buffer or grid shorter than its mode leaves colour 0 where it
// ends.
void picture_indices(const Screen& screen, std::vector<std::uint8_t>& picture);

// The text grid: for every row, the characters printed into its cells since
// the last clear (blanks elsewhere), as UTF-8, one line per row.
std::string text_grid(const Screen& screen);

}  // namespace krz
