// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The border-tile frame around the play area, shared by the game and the editor.

#include "machine/image.h"

namespace krz {

// Puts the tile with XOR along y = 1 and y = 465 (x = 1, 21, ..., 601), along
// x = 1 (y = 1, 16, ..., 451) and x = 620 (y = 1, 16, ..., 436), then at
// (1,1), (620,465) and (620,450), in that order.
void draw_tile_frame(Screen& screen, const ImageStorage& tile);

}  // namespace krz
