// SPDX-License-Identifier: GPL-3.0-or-later
// krz_picture IN OUT.gif [NAME]
//
// Brings a picture from any drawing program into the machine's colours: a PNG
// or a GIF with any palette and any number of colours in, a GIF87a out whose
// colour table is the machine's 16 colours in their order, each pixel the
// nearest of them. grfconv keeps a GIF's colour indexes, so only such a
// table shows in the game as it shows here. With NAME (a picture of the
// episode: "hwall01", "title1"), a picture too large for it is refused.

#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/tools/asset_table.h"
#include "content/tools/gif_writer.h"
#include "content/tools/rgb_picture.h"

namespace {

using namespace krz::content;

constexpr std::string_view usage =
    "Usage: krz_picture IN OUT.gif [NAME]\n"
    "Writes the PNG or GIF picture IN as the GIF87a OUT.gif in the machine's 16 colours, in their\n"
    "order, each pixel the nearest of them, and says how many pixels changed colour. With NAME, the\n"
    "episode's picture it is made for (key01, hwall01, title1, ...), a picture too large for it is\n"
    "refused.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (argc != 3 && argc != 4) {
        std::cerr << usage;
        return 2;
    }
    try {
        const RgbPicture picture = read_rgb_picture(argv[1]);
        if (picture.width < 1 || picture.height < 1) throw std::runtime_error(std::string(argv[1]) + ": no pixels");
        if (argc == 4) {
            const auto asset = find_asset(argv[3]);
            if (!asset) throw std::runtime_error(std::string(argv[3]) + ": not a picture of an episode");
            if (const auto why = misfit(*asset, picture.width, picture.height)) throw std::runtime_error(*why);
        }
        const MachineColours converted = to_machine_colours(picture);
        write_gif87a(converted.canvas, argv[2]);
        std::cout << argv[2] << ": " << picture.width << " x " << picture.height << ", " << converted.changed
                  << (converted.changed == 1 ? " pixel" : " pixels") << " changed colour\n";
    } catch (const std::exception& e) {
        std::cerr << "krz_picture: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
