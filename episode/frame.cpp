// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/frame.h"

namespace krz {

void draw_tile_frame(Screen& screen, const ImageStorage& tile) {
    auto put = [&](int x, int y) { put_image(screen, at(x, y), tile, Action::Xor); };
    for (int x = 1; x <= 601; x += 20) put(x, 1);
    for (int x = 1; x <= 601; x += 20) put(x, 465);
    for (int y = 1; y <= 451; y += 15) put(1, y);
    for (int y = 1; y <= 436; y += 15) put(620, y);
    // Three more, as the frame has always been drawn: (1,1) ends up shown
    // once, and the two on the right close the gap above the bottom row.
    put(1, 1);
    put(620, 465);
    put(620, 450);
}

}  // namespace krz
