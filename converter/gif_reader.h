// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a GIF87a file onto the screen: the console report of its header and
// colour table, the unblocking count, the wait for a key, then mode 9 with
// the picture's palette, the ruler grid and the picture drawn as it decodes.

#include <string>

#include "converter/gif_decoder.h"

namespace krz {
struct Machine;
}  // namespace krz

namespace krz::converter {

// Reads and draws the file; returns with the picture (or as much of it as
// was drawn before a key cut decoding short) on the mode-9 screen. A file it
// cannot read ends the program: its own message and stop_program, or the
// failure path with "Subscript out of range" or "Overflow".
void read_gif(Machine& machine, gif::GifState& state, const std::string& file_name);

}  // namespace krz::converter
