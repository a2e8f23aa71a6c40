// The screen as files: a PNG of the frame and a UTF-8 text grid.

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "common/driver/headless_driver.h"
#include "common/failure.h"
#include "common/font.h"
#include "common/screen.h"

namespace krz {

namespace {

// Saves a screen in two forms that share one file writer. For a PNG, the mode gives the size, the
// screen is turned into one colour index per pixel, and libpng encodes these with the palette in
// memory before the file is opened. For text, the character cells are written as UTF-8 lines.
// Errors from encoding and writing are reported under the target file's name.
constexpr int console_cell_height = 16;

void write_bytes(const std::string& file, const void* data, std::size_t size) {
    // The pointer closes the file if the write below fails and control leaves early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(data, 1, size, out.get()) != size) fail(failure_text::disk_full, file);
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    // Releasing the pointer keeps the file from being closed twice.
    if (std::fclose(out.release()) != 0) fail(failure_text::disk_full, file);
}

// Colour indices of the whole picture at the mode's own size. Mode 0 is drawn
// from the text grid: each printed cell's glyph in its colour on black.
std::vector<std::uint8_t> picture_indices(const Screen& screen, int width, int height) {
    const ModeInfo& mode = *screen.mode;
    const auto pixel_count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> indices(pixel_count, 0);
    if (mode.graphics) {
        // If the screen holds fewer pixels than the mode's size, the rest stay 0. The mask keeps
        // each index inside the 16-entry colour map.
        const std::size_t have = std::min(pixel_count, screen.pixels.size());
        for (std::size_t i = 0; i < have; ++i) indices[i] = screen.pixels[i] & 15;
        return indices;
    }
    for (int row = 1; row <= mode.rows; ++row) {
        for (int column = 1; column <= mode.columns; ++column) {
            // Rows and columns count from 1, cells from 0: with 80 columns, row 2, column 3 is
            // cell 82.
            const auto index = static_cast<std::size_t>(row - 1) * mode.columns + (column - 1);
            if (index >= screen.text.size()) continue;
            const TextCell& cell = screen.text[index];
            if (!cell.printed) continue;
            const auto glyph = glyph_rows(cell.glyph, console_cell_height);
            for (int r = 0; r < console_cell_height && r < static_cast<int>(glyph.size()); ++r) {
                const int y = (row - 1) * console_cell_height + r;
                for (int c = 0; c < 8; ++c) {
                    const int x = (column - 1) * 8 + c;
                    // The top bit is the leftmost pixel: c = 0 tests 0x80 and c = 7 tests 0x01.
                    if (x < width && y < height && (glyph[static_cast<std::size_t>(r)] & (0x80 >> c))) {
                        indices[static_cast<std::size_t>(y) * width + x] = cell.colour & 15;
                    }
                }
            }
        }
    }
    return indices;
}

}  // namespace

void write_screen_png(const Screen& screen, const std::string& file) {
    const ModeInfo& mode = *screen.mode;
    // Text modes have 8 x 16 cells, so 80 columns by 25 rows give 640 x 400.
    const int width = mode.graphics ? mode.width : mode.columns * 8;
    const int height = mode.graphics ? mode.height : mode.rows * console_cell_height;
    const std::vector<std::uint8_t> indices = picture_indices(screen, width, height);

    std::vector<png_byte> colour_map;
    // Three bytes per colour, in the order the RGB format below expects. libpng reads 16 entries,
    // so the palette must supply at least 48 bytes.
    for (const Rgb& colour : screen.palette) colour_map.insert(colour_map.end(), {colour.r, colour.g, colour.b});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;

    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size; the second one encodes into a buffer of
    // that size. The row step equals the width, one byte per pixel.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), width, colour_map.data()) != 0;
    std::vector<std::uint8_t> encoded(size);
    ok = ok && png_image_write_to_memory(&image, encoded.data(), &size, 0, indices.data(), width,
                                         colour_map.data()) != 0;
    // Comes before the check so that the image is released on failure too.
    png_image_free(&image);
    if (!ok) fail(failure_text::disk_full, file);
    write_bytes(file, encoded.data(), size);
}

// Works from the text cells in graphics modes as well, so drawn shapes do not appear in the grid.
void write_text_grid(const Screen& screen, const std::string& file) {
    const ModeInfo& mode = *screen.mode;
    std::string grid;
    for (int row = 1; row <= mode.rows; ++row) {
        std::string line;
        for (int column = 1; column <= mode.columns; ++column) {
            const auto index = static_cast<std::size_t>(row - 1) * mode.columns + (column - 1);
            const bool printed = index < screen.text.size() && screen.text[index].printed;
            // Unprinted cells, and those past the end of the text, become spaces, which keeps
            // later characters in their columns.
            line += printed ? static_cast<char>(screen.text[index].glyph) : ' ';
        }
        // The line break is added after the conversion, so it is not taken for a code page 437
        // character.
        grid += cp437_to_utf8(line) + "\n";
    }
    write_bytes(file, grid.data(), grid.size());
}

}  // namespace krz
