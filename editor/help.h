// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's help screen, the main menu's "H".

#include "machine/machine.h"

namespace krz::editor {

// Shows the keys and the editor's rules, waits for a key and takes it.
void show_editor_help(Machine& machine);

}  // namespace krz::editor
