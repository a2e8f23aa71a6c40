// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/gif_writer.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "machine/screen.h"

namespace krz::content {

namespace {

// Encodes a canvas with giflib, row by row, and turns the library's failure codes into exceptions
// that name the file. The colour table is made first, then the file is opened, described, filled
// and closed; a failed step skips the remaining writing but not the closing.
std::runtime_error gif_error(const std::string& file, int code) {
    const char* reason = GifErrorString(code);
    return std::runtime_error(file + ": " + (reason ? reason : "GIF write failed"));
}

// Lets unique_ptr release the giflib table on every way out, exceptions included.
struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

void write_gif87a(const Canvas& canvas, const std::string& file) {
    std::vector<GifColorType> colours;
    for (const Rgb& rgb : default_palette()) colours.push_back(GifColorType{rgb.r, rgb.g, rgb.b});
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(16, colours.data()));
    if (!map) throw std::runtime_error(file + ": out of memory");

    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) throw gif_error(file, error);
    // Without extension blocks giflib keeps the 87a signature; say so anyway.
    EGifSetGifVersion(gif, false);
    bool good = EGifPutScreenDesc(gif, canvas.width, canvas.height, 4, 0, map.get()) == GIF_OK &&
                EGifPutImageDesc(gif, 0, 0, canvas.width, canvas.height, false, nullptr) == GIF_OK;
    // giflib wants a writable row, while the canvas is const, so each row is copied here first.
    std::vector<GifPixelType> row(static_cast<std::size_t>(canvas.width));
    for (int y = 0; good && y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) row[static_cast<std::size_t>(x)] = canvas.at(x, y);
        good = EGifPutLine(gif, row.data(), canvas.width) == GIF_OK;
    }
    // Read before closing, because EGifCloseFile frees gif. This earlier error is preferred in the
    // message, being nearer the cause.
    const int write_error = gif->Error;
    if (EGifCloseFile(gif, &error) != GIF_OK) good = false;
    if (!good) throw gif_error(file, write_error ? write_error : error);
}

}  // namespace krz::content
