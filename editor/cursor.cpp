// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cursor.h"

#include <string>

#include "machine/draw_path.h"
#include "machine/keyboard.h"
#include "machine/numbers.h"

namespace krz::editor {

// Draws an outline by placing the pen before running a path, and blocks for a key by repeating
// read_key until its text is non-empty.
void draw_outline(Screen& screen, int x, int y, std::string_view path) {
    draw_path(screen, "bm" + number_text(x) + "," + number_text(y));
    // The r, d, l and u moves are relative, so the pen must already be on the corner.
    draw_path(screen, path);
}

std::string read_next_key(Machine& machine) {
    std::string key;
    while (key.empty()) key = read_key(machine);
    return key;
}

}  // namespace krz::editor
