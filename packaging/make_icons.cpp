// SPDX-License-Identifier: GPL-3.0-or-later
// krz_make_icons FOLDER SIZE...: writes the game's icon in each size as
// FOLDER/NxN/apps/korvanth.png, the freedesktop icon theme's layout.

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/window/window_icon.h"

namespace {

// Turns each size argument into one PNG, in order: the number is checked, its folder made, then
// the pixels rendered and written through libpng's simplified API. The first failure ends the run,
// and icons already written stay. The exit status is 2 for bad arguments, 1 for a failed write.
constexpr int largest_size = 1024;

bool write_icon(const std::filesystem::path& file, int size) {
    const auto pixels = krz::icon_rgba(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The row stride counts four one-byte channels a pixel, so size 48 gives 192.
    const bool ok = png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), size * 4, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: krz_make_icons FOLDER SIZE...\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text without a leading number, which the range check then rejects.
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > largest_size) {
            std::cerr << "krz_make_icons: bad size " << argv[i] << "\n";
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const auto apps = folder / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        if (error || !write_icon(apps / "korvanth.png", size)) {
            std::cerr << "krz_make_icons: cannot write " << (apps / "korvanth.png").string() << "\n";
            return 1;
        }
    }
    return 0;
}
