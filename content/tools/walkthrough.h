// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless-driver script that plays a route from the title menu to the won
// screen: each leg presses its arrow twice in one line (so the turn lands
// within one tick, whichever of the tick's two polls takes the line) and then
// waits until the tank has surely reached the wall that ends the leg; a tank
// held by a wall stands still, so waiting longer does no harm. While a leg
// crosses rooms the arrow is pressed again every few polls, for the key that
// every room entry waits for and discards. On the last leg the text grid is
// written before every press, so the last file written shows the won screen.

#include <string>

#include "content/tools/solver.h"

namespace krz::content {

std::string walkthrough_script(const Level& level, const Route& route, int episode, const std::string& text_file);

}  // namespace krz::content
