// SPDX-License-Identifier: GPL-3.0-or-later
// make_picture SOURCE THEME GIF SCRIPT NAME
//
// Draws the picture source in the episode's theme, checks it against the
// asset's limits, writes it as a GIF87a file and writes the grfconv script
// that converts it: the GIF's base name at both name prompts, then the crop
// of the whole picture.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "content/tools/asset_table.h"
#include "content/tools/gif_writer.h"
#include "content/tools/picture_source.h"

namespace {

using namespace krz::content;

void check_limits(const Asset& asset, const Canvas& canvas) {
    const int w = canvas.width, h = canvas.height;
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (w > asset.max_width || h > asset.max_height)
        throw std::runtime_error(std::string(asset.name) + " is " + size + ", larger than " +
                                 std::to_string(asset.max_width) + " x " + std::to_string(asset.max_height));
    if (block_bytes(w, h) > 2 * std::int64_t{asset.capacity})
        throw std::runtime_error(std::string(asset.name) + " (" + size + ") does not fit its storage");
    const std::int64_t n = converter_storage(w, h);
    if (2 * n < block_bytes(w, h) || n >= 16384)
        throw std::runtime_error(std::string(asset.name) + " (" + size + ") cannot be captured by grfconv");
}

void write_script(const std::string& file, const std::string& name, const Canvas& canvas) {
    std::ofstream out(file);
    // The decoder polls the keyboard as it goes, so the crop waits until it is done.
    const long decoding_polls = 2L * canvas.width * canvas.height + 2000;
    out << "# grfconv: " << name << ".gif to " << name << ".grf, the whole picture\n"
        << "type " << name << "\nkey enter\ntype " << name << "\nkey enter\n"
        << "key space\nwait " << decoding_polls << "\n"
        << "type 0\nkey enter\ntype " << canvas.width - 1 << "\nkey enter\n"
        << "type 0\nkey enter\ntype " << canvas.height - 1 << "\nkey enter\n"
        << "wait 200\nkey space\nwait 200\nkey space\nwait 10\n";
    if (!out) throw std::runtime_error(file + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: make_picture SOURCE THEME GIF SCRIPT NAME\n";
        return 2;
    }
    try {
        const std::string name = argv[5];
        const auto asset = find_asset(std::filesystem::path(argv[1]).stem().string());
        if (!asset) throw std::runtime_error(std::string(argv[1]) + ": not a picture of the game");
        const Canvas canvas = draw_picture(argv[1], read_theme(argv[2]));
        check_limits(*asset, canvas);
        write_gif87a(canvas, argv[3]);
        write_script(argv[4], name, canvas);
    } catch (const std::exception& e) {
        std::cerr << "make_picture: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
