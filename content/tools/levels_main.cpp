// SPDX-License-Identifier: GPL-3.0-or-later
// levels compile EPISODE.txt levels.00N   the text source into a level file
// levels decompile levels.00N EPISODE.txt  a level file (from the editor, say) back to text

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "content/tools/level_text.h"
#include "content/tools/tool_main.h"

int main(int argc, char** argv) {
    using namespace krz::content;
    const std::string command = argc == 4 ? argv[1] : "";
    if (command != "compile" && command != "decompile") {
        std::cerr << "usage: levels compile TEXT LEVELFILE | levels decompile LEVELFILE TEXT\n";
        return 2;
    }
    return run_tool("levels", [&] {
        if (command == "compile") {
            std::ifstream in(argv[2]);
            if (!in) throw std::runtime_error(std::string(argv[2]) + ": cannot be read");
            std::stringstream text;
            text << in.rdbuf();
            write_level_file(argv[3], level_from_text(text.str(), argv[2]));
        } else {
            const Level level = read_level_file(argv[2]);
            std::ofstream out(argv[3]);
            out << level_to_text(level, std::string("Rooms read from ") + argv[2]);
            if (!out) throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
        }
        return 0;
    });
}
