// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/rgb_picture.h"

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace krz::content {

namespace {

// Loads a PNG or GIF into plain RGB pixels and matches each pixel to one of the 16 machine
// colours. The reader is picked from the file's opening bytes, not its name, and both readers
// return the same row-by-row layout, so the colour matching needs no knowledge of the format.
// Failures while reading are thrown with the file's name in front. The matching step works on the
// finished picture alone and touches no file.
std::runtime_error unreadable(const std::string& file, const std::string& why) {
    return std::runtime_error(file + ": " + why);
}

RgbPicture read_png(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) throw unreadable(file, image.message);
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // A row stride of 0 below makes libpng pack the rows without padding, so the bytes can be read
    // as one run of triples: 6 bytes give two pixels, at i = 0 and 3.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // Transparent pixels come out over black, as the screen shows them.
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw unreadable(file, why);
    }
    picture.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) picture.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    return picture;
}

RgbPicture read_gif(const std::string& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif) throw unreadable(file, GifErrorString(error) ? GifErrorString(error) : "not a GIF");
    // Closes the GIF on every way out from here, throws included. The table and raster used below
    // belong to it, so the pixels are copied out before it goes.
    struct Closer {
        GifFileType* gif;
        ~Closer() { DGifCloseFile(gif, nullptr); }
    } closer{gif};
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        const char* why = GifErrorString(gif->Error);
        // A file that decodes but holds no image leaves no error to name, hence the second text.
        throw unreadable(file, why ? why : "no picture in it");
    }
    const SavedImage& first = gif->SavedImages[0];
    const GifImageDesc& place = first.ImageDesc;
    const ColorMapObject* table = place.ColorMap ? place.ColorMap : gif->SColorMap;
    if (!table) throw unreadable(file, "no colour table");
    // The screen's size holds the image; around it lies the background.
    RgbPicture picture{gif->SWidth, gif->SHeight, {}};
    // An index beyond the table gives black instead of a read past its end.
    const auto colour_of = [&](int index) {
        if (index < 0 || index >= table->ColorCount) return Rgb{0, 0, 0};
        const GifColorType& c = table->Colors[index];
        return Rgb{c.Red, c.Green, c.Blue};
    };
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
                          colour_of(gif->SBackGroundColor));
    for (int y = 0; y < place.Height; ++y) {
        for (int x = 0; x < place.Width; ++x) {
            const int px = place.Left + x, py = place.Top + y;
            // Parts of the image that lie outside the screen are dropped.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            // The source row is as wide as the image, the target row as wide as the screen: with a
            // 4-wide image at Left 2, Top 1 on a 10-wide screen, its pixel (1, 1) goes from 5 to
            // 23.
            const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(place.Width) + x;
            picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) + px] =
                colour_of(first.RasterBits[from]);
        }
    }
    return picture;
}

}  // namespace

RgbPicture read_rgb_picture(const std::string& file) {
    std::array<char, 8> signature{};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw unreadable(file, "cannot be opened");
    in.read(signature.data(), signature.size());
    // Only the bytes really read are kept, so a short or empty file matches no signature and is
    // refused.
    const std::string start(signature.data(), static_cast<std::size_t>(in.gcount()));
    if (start.starts_with("\x89PNG")) return read_png(file);
    if (start.starts_with("GIF87a") || start.starts_with("GIF89a")) return read_gif(file);
    throw unreadable(file, "neither a PNG nor a GIF");
}

MachineColours to_machine_colours(const RgbPicture& picture) {
    MachineColours out{Canvas(picture.width, picture.height), 0};
    const Palette& machine = default_palette();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const Rgb& p = picture.pixels[i];
        int best = 0;
        int best_distance = std::numeric_limits<int>::max();
        for (int c = 0; c < 16; ++c) {
            const Rgb& m = machine[static_cast<std::size_t>(c)];
            const int dr = p.r - m.r, dg = p.g - m.g, db = p.b - m.b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best_distance) {
                best = c;
                best_distance = distance;
            }
        }
        out.canvas.pixels[i] = static_cast<std::uint8_t>(best);
        // Distance 0 is an exact match; a pixel 10 off in red alone has distance 100 and counts as
        // changed.
        if (best_distance != 0) ++out.changed;
    }
    return out;
}

}  // namespace krz::content
