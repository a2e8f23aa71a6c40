// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/png_writer.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "machine/screen.h"

namespace krz::content {

// Encodes a canvas of palette indices as a PNG in memory, then puts it on disk. libpng takes the
// pixels one byte apiece with the default palette as colour map. The bytes go to a partial file,
// renamed over the target once flushed.
void write_png(const Canvas& canvas, const std::string& file) {
    std::vector<png_byte> colour_map;
    for (const Rgb& colour : default_palette()) colour_map.insert(colour_map.end(), {colour.r, colour.g, colour.b});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the size; the second call fills a buffer of that
    // size.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, canvas.pixels.data(), canvas.width,
                                        colour_map.data()) != 0;
    std::vector<char> encoded(size);
    ok = ok && png_image_write_to_memory(&image, encoded.data(), &size, 0, canvas.pixels.data(), canvas.width,
                                         colour_map.data()) != 0;
    png_image_free(&image);
    if (!ok) throw std::runtime_error(file + ": the PNG could not be made");
    // Beside the target first, so a failed write leaves the old picture whole.
    const std::string partial = file + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out.write(encoded.data(), static_cast<std::streamsize>(size));
        if (!out.flush()) {
            // Closed before the remove, since some platforms refuse to delete an open file.
            out.close();
            std::filesystem::remove(partial);
            throw std::runtime_error(file + ": cannot be written");
        }
    }
    std::filesystem::rename(partial, file);
}

}  // namespace krz::content
