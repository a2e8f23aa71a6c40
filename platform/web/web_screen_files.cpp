// SPDX-License-Identifier: GPL-3.0-or-later
// A script's shots and text grids in the browser: kept by the page under the
// script's file name (a shot as a PNG, the grid as text) for whoever runs the
// script to read, rather than written into the program's folder.

#include "platform/base/screen_files.h"
#include "platform/base/screen_picture.h"
#include "platform/web/web_page.h"

namespace krz {

void write_screen_png(const Screen& screen, const std::string& file) {
    int width = 0;
    int height = 0;
    const auto rgba = web::shot_pixels(screen, width, height);
    web::keep_shot(file, rgba, width, height);
}

void write_text_grid(const Screen& screen, const std::string& file) { web::keep_text(file, text_grid(screen)); }

}  // namespace krz
