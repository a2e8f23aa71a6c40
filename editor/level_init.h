// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Initialize Episode Levels": after one confirmation, every cell of rooms
// 1 to 100 of the episode's level file becomes 0.

#include "editor/editor_state.h"
#include "machine/machine.h"

namespace krz::editor {

// Only the single letter y starts it. Each room is written with its own open
// and close of the file and shown before it is written, so after a failure
// ("Disk full") the rooms before it are whole. Four zero bytes go to the
// start of each record; the rest of every record and anything after record
// 10800 stay as they were.
void initialise_episode_levels(Machine& machine, const EditorState& state);

}  // namespace krz::editor
