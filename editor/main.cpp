// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/menu.h"
#include "machine/program_main.h"

namespace {

// The editor asks for its episode only after it has started: its window
// names the episode once it is chosen.
constexpr krz::ProgramInfo info{"krzedit", "Korvanth editor",
                                "Usage: krzedit\n"
                                "The Korvanth level editor: builds the 100 rooms of an episode cell by cell,\n"
                                "in the level file of the current folder. It first asks for the episode (1-3).\n"
                                "\n"
                                "Menu: E edit rooms, V view the level map, G start grfconv, I initialise the\n"
                                "level file, H help, Q quit.\n"
                                "Room editor: arrow keys move the cursor, a cell key puts its code under it,\n"
                                "S saves, Q leaves (y or Y saves first), M picks a room on the map, L R U D\n"
                                "open the next rooms.\n"};

}  // namespace

int main(int argc, char** argv) { return krz::program_main(info, krz::editor::run_editor, argc, argv); }
