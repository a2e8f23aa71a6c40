// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outlines that the room editor and the room selection mode draw and
// erase: a drawing-command string run from a corner reached without drawing.

#include <string>
#include <string_view>

#include "machine/machine.h"
#include "machine/screen.h"

namespace krz::editor {

// The room editor's cell cursor: a 51 x 51 outline, drawn and erased.
inline constexpr std::string_view cell_cursor_path = "s4 c14 r50 d50 l50 u50";
inline constexpr std::string_view cell_cursor_erase_path = "s4 c0 r50 d50 l50 u50";
// The room selection box: a 63 x 48 outline around one room of the map.
inline constexpr std::string_view map_box_path = "s4 c14 r62 d47 l62 u47";
inline constexpr std::string_view map_box_erase_path = "s4 c0 r62 d47 l62 u47";

// Moves the pen to (x, y) with "bm" and the two number texts, then runs the
// outline's path, which ends back on (x, y).
void draw_outline(Screen& screen, int x, int y, std::string_view path);

// Polls (read_key) until a key comes. The loops that draw an outline, poll
// and erase it would otherwise erase and redraw the same pixels at every
// empty poll: one poll stays one poll, but the screen is left alone between
// keys, so the display driver can let the program sleep.
std::string read_next_key(Machine& machine);

}  // namespace krz::editor
