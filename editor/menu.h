// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// krzedit: start-up, the episode question, the picture set and the main menu.

#include "machine/machine.h"

namespace krz::editor {

// The editor program: asks for the episode, loads its pictures and runs the
// main menu until "Q" ends the program or "G" hands over to grfconv.
void run_editor(Machine& machine);

}  // namespace krz::editor
