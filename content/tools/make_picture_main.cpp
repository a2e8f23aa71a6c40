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
        if (const auto why = misfit(*asset, canvas.width, canvas.height)) throw std::runtime_error(*why);
        write_gif87a(canvas, argv[3]);
        write_script(argv[4], name, canvas);
    } catch (const std::exception& e) {
        std::cerr << "make_picture: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
