// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's icon: its tank facing up, as episode 1 draws it, in the default
// palette on a clear ground. The window shows it, and the build makes the
// desktop's icon files from it.

#include <cstdint>
#include <vector>

namespace krz {

// A size x size picture, four bytes a pixel (red, green, blue, alpha), row
// by row from the top. The tank stands centred with a small margin; each
// pixel is the average over its area of the art, so every size looks its best.
std::vector<std::uint8_t> icon_rgba(int size);

}  // namespace krz
