// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen as files, for the headless driver's `shot` and `text` and the
// window's F12: natively written into the folder (screen_files.cpp beside the
// headless driver), in the browser kept by the page.

#include <string>

namespace krz {

struct Screen;

// Writes the screen as a PNG at the mode's own size (mode 0: the console in
// the 8 x 16 font, 640 x 400) in the current palette; the text grid as UTF-8.
// Shared by `shot`/`text` and the window driver's F12. Identical screens give
// identical bytes. A file that cannot be written is a failure naming it. In
// the browser both are kept by the page under the file's name instead.
void write_screen_png(const Screen& screen, const std::string& file);
void write_text_grid(const Screen& screen, const std::string& file);

}  // namespace krz
