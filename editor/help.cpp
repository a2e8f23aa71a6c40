// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/help.h"

#include <string_view>

#include "machine/keyboard.h"

namespace krz::editor {

namespace {

// Shows the editor's help as one fixed page and holds it until a key is pressed. The table is the
// whole text: it is printed in order from the top of a cleared screen, with empty entries as blank
// rows. Nothing pages, so added lines must still fit on one screen.
constexpr std::string_view help_lines[] = {
    " KORVANTH EDITOR - HELP",
    "",
    " Main menu: E edit rooms, V view level map, G convert a GIF picture,",
    "            I initialize the episode's level file, Q quit, H this help.",
    "",
    " Room editor:",
    "   arrow keys             move the cell cursor",
    "   0-9 A B C J E F H I K  put that cell code under the cursor",
    "   S                      save the room",
    "   Q                      leave; the room is saved on the answer y or Y",
    "   M                      save, then pick a room on the map: arrow keys",
    "                          move the box, space opens the room, Q goes back",
    "   L R                    save, then open the room one number down or up",
    "   U D                    save, then open the room ten numbers down or up",
    "   Room numbers stay within 1 to 100: L and U stop at room 1,",
    "   R and D at room 100.",
    "",
    " Edge carry: a room move copies the non-zero cells of the edge that faces",
    " the new room into the matching edge of that room, but only when the new",
    " room borders the room left on the 10 x 10 map. A move that wraps to",
    " another map row (R from room 10, L from room 11) or stops at the map's",
    " edge (L in room 1, U in rooms 1 to 10, R in room 100, D in rooms 91 to",
    " 100) opens the room as it is stored.",
    "",
    " The selection box stays on the 10 x 10 map. Episodes are 1, 2 and 3.",
    "",
    " Press any key to return to the menu.",
};

}  // namespace

void show_editor_help(Machine& machine) {
    Screen& screen = machine.screen;
    clear_screen(screen);
    // This colour stays set on return, and the menu prints its title line in whatever colour it
    // finds, so after help that title appears in 15.
    set_text_color(screen, 15);
    for (std::string_view line : help_lines) print_line(screen, line);
    asks(machine, Waiting::key);
    wait_key(machine);
    // The wait leaves the key queued, so it is taken here; otherwise the menu would receive it as
    // the start of the next choice.
    read_key(machine);
}

}  // namespace krz::editor
