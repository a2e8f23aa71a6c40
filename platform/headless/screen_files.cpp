// SPDX-License-Identifier: GPL-3.0-or-later
// The screen as files: a PNG of the frame and a UTF-8 text grid.
//
// libpng is loaded at the first shot, not at start: most runs take no shot,
// and a program that starts without it starts faster. Only its simplified
// writing calls are used, so no error handler crosses into our code.

#include "platform/base/screen_files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/failure.h"
#include "machine/screen.h"
#include "platform/base/screen_picture.h"

namespace krz {

namespace {

// Never through a link: a shot's name that is a link (one planted where a
// screenshot goes, say) is refused rather than followed out of the folder.
void write_bytes(const std::string& file, const void* data, std::size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr, std::fclose);
    if (fd >= 0 && !out) ::close(fd);
    if (!out || std::fwrite(data, 1, size, out.get()) != size) fail(failure_text::disk_full, file);
    if (std::fclose(out.release()) != 0) fail(failure_text::disk_full, file);
}

// The two calls of libpng a shot makes; null where the library cannot be
// loaded. Loaded once and kept until the process ends.
struct PngCalls {
    decltype(&png_image_write_to_memory) write_to_memory = nullptr;
    decltype(&png_image_free) free = nullptr;
};

const PngCalls* png_calls() {
    static const PngCalls calls = [] {
        PngCalls loaded;
        const std::string library =
            "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." + std::to_string(PNG_LIBPNG_VER_SONUM);
        if (void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            loaded.write_to_memory =
                reinterpret_cast<decltype(&png_image_write_to_memory)>(::dlsym(handle, "png_image_write_to_memory"));
            loaded.free = reinterpret_cast<decltype(&png_image_free)>(::dlsym(handle, "png_image_free"));
        }
        return loaded;
    }();
    return calls.write_to_memory != nullptr && calls.free != nullptr ? &calls : nullptr;
}

}  // namespace

void write_screen_png(const Screen& screen, const std::string& file) {
    const auto [width, height] = picture_size(screen);
    std::vector<std::uint8_t> indices;
    picture_indices(screen, indices);

    std::vector<png_byte> colour_map;
    for (const Rgb& colour : screen.palette) colour_map.insert(colour_map.end(), {colour.r, colour.g, colour.b});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;

    // A machine without libpng cannot write the shot, as a full disk cannot.
    const PngCalls* png = png_calls();
    if (png == nullptr) fail(failure_text::disk_full, file);
    png_alloc_size_t size = 0;
    bool ok = png->write_to_memory(&image, nullptr, &size, 0, indices.data(), width, colour_map.data()) != 0;
    std::vector<std::uint8_t> encoded(size);
    ok = ok && png->write_to_memory(&image, encoded.data(), &size, 0, indices.data(), width, colour_map.data()) != 0;
    png->free(&image);
    if (!ok) fail(failure_text::disk_full, file);
    write_bytes(file, encoded.data(), size);
}

void write_text_grid(const Screen& screen, const std::string& file) {
    const std::string grid = text_grid(screen);
    write_bytes(file, grid.data(), grid.size());
}

}  // namespace krz
