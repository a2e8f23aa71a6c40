// SPDX-License-Identifier: GPL-3.0-or-later
// map LEVELFILE PICTURES THEME OUT_PREFIX
//
// Draws the episode for its authors: OUT_PREFIX-map.png (every room in its
// place, in its pictures), OUT_PREFIX-route.png (the same with the solver's
// route over it) and OUT_PREFIX-overview.png (the editor's level map view).

#include <iostream>
#include <string>

#include "content/tools/episode_map.h"
#include "content/tools/png_writer.h"
#include "content/tools/tool_main.h"

int main(int argc, char** argv) {
    using namespace krz::content;
    if (argc != 5) {
        std::cerr << "usage: map LEVELFILE PICTURES THEME OUT_PREFIX\n";
        return 2;
    }
    return run_tool("map", [&] {
        const Level level = read_level_file(argv[1]);
        const std::string prefix = argv[4];
        Canvas map = draw_episode_map(level, map_cell_pictures(argv[2], read_theme(argv[3])));
        write_png(map, prefix + "-map.png");
        const Route route = solve(level);
        if (route.found) draw_route(map, route);
        write_png(map, prefix + "-route.png");
        write_png(draw_map_overview(level), prefix + "-overview.png");
        if (!route.found) {
            std::cerr << "map: " << argv[1] << ": no route to draw, the exit cannot be reached\n";
            return 1;
        }
        return 0;
    });
}
