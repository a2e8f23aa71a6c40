// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing-command strings: b, m, c, s, u, d, l, r over the shared pen.

#include <string_view>

#include "machine/screen.h"

namespace krz {

// Interprets the string left to right; a bad command or scale fails with
// "Illegal function call".
void draw_path(Screen& screen, std::string_view commands);

}  // namespace krz
