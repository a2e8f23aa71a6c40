// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/converter/reference_gifs.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace krz::test {

namespace {

bool imagemagick_present() {
    // The static runs the shell probe once per process. The pipeline's status is grep's, so
    // another program named convert also counts as absent.
    static const bool present = std::system("convert -version 2>/dev/null | grep -q ImageMagick") == 0;
    return present;
}

}  // namespace

int read_gif_memory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* input = static_cast<GifMemoryInput*>(gif->UserData);
    // Position never passes the size, so the subtraction cannot wrap. With 10 bytes left and 255
    // wanted, 10 are copied; at the end 0 tells giflib the input has run out.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(wanted), input->bytes->size() - input->position);
    std::memcpy(out, input->bytes->data() + input->position, n);
    input->position += n;
    return static_cast<int>(n);
}

std::optional<Bytes> imagemagick_gif(const std::string& arguments) {
    if (!imagemagick_present()) return std::nullopt;
    // The process id keeps test programs running side by side off each other's files.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("krz_im_" + std::to_string(::getpid()) + "_" + std::to_string(std::hash<std::string>{}(arguments)) + ".gif");
    // The arguments reach the shell unquoted, so it splits them into words and callers must quote
    // special characters themselves.
    const std::string command = "convert -seed 7 " + arguments + " 'GIF87:" + file.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

std::optional<GiflibPicture> giflib_decode(const Bytes& file) {
    // giflib keeps a pointer to this local, so it must stay alive until the file is closed.
    GifMemoryInput input{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, read_gif_memory, &error);
    if (gif == nullptr) return std::nullopt;
    std::optional<GiflibPicture> picture;
    // A failed read leaves the picture empty but still goes on to the close below.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        picture.emplace();
        picture->width = image.ImageDesc.Width;
        picture->height = image.ImageDesc.Height;
        picture->interlaced = image.ImageDesc.Interlace;
        picture->colour_count = gif->SColorMap != nullptr ? gif->SColorMap->ColorCount : 0;
        picture->background = gif->SBackGroundColor;
        for (int i = 0; i < picture->colour_count; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            picture->colours.push_back({c.Red, c.Green, c.Blue});
        }
        // The raster belongs to gif and is freed on closing, so the pixels are copied first.
        picture->pixels.assign(image.RasterBits,
                               image.RasterBits + static_cast<std::size_t>(picture->width) * picture->height);
    }
    DGifCloseFile(gif, &error);
    return picture;
}

}  // namespace krz::test
