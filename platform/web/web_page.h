// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web drivers' only contact with the page around them (web/page.js):
// the screen onto its canvas, keys from its queue, the bell, the time, the
// storage and the files a script keeps. Each call is one small piece of
// JavaScript; the page's script does the rest.

#include <string>
#include <vector>

#include "machine/screen.h"
#include "platform/base/screen_picture.h"

namespace krz::web {

// Draws the screen onto the page's canvas at the mode's own size: the
// picture the window driver shows, console cursor included. Only the
// rectangles that changed since the last call are converted and sent; a
// screen drawn again but unchanged sends nothing. True when something was sent.
class PageCanvas {
public:
    bool show(const Screen& screen);

private:
    std::vector<std::uint8_t> picture_;  // what the canvas shows
    std::vector<std::uint8_t> next_picture_;
    std::vector<std::uint8_t> pixels_;  // RGBA of one rectangle, as the canvas takes them
    PictureSize shown_size_{};
    Palette shown_palette_{};
    std::uint64_t shown_generation_ = 0;
    bool shown_ = false;
};

// The screen as RGBA pixels at the mode's own size, as a shot keeps it.
std::vector<std::uint8_t> shot_pixels(const Screen& screen, int& width, int& height);

// The next key the page has queued: true with its script key name (`up`,
// `f1`, or a character as typed) and whether it is the keyboard's repeat of
// a key held down; false when none is queued.
bool next_page_key(std::string& name, bool& repeat);
// Hands the browser back its turn: true (and at once) when a key is queued,
// otherwise after a key arrives or the milliseconds are up.
void wait_for_page_key(int milliseconds);
// Hands the browser its turn for the given milliseconds (0: just a turn).
void give_turn(int milliseconds);
// Whether the page cannot be seen (a hidden tab, the focus elsewhere), and
// the wait until it can.
bool page_hidden();
void wait_until_page_shown();
// Counts a tick on the page (what a test reads of the game's time).
void page_ticked();
double page_milliseconds();    // a steady clock
double page_seconds_of_day();  // the local time of day
void page_beep();

// Saved files: true when the program wrote into its folder since the last
// sync. sync_storage writes the folder into the browser's storage, whole or
// not at all; on failure it returns false with the file last written.
bool storage_changed();
bool sync_storage(std::string& failed_file);

// A script's `shot` and `text`, kept by the page under the script's file name.
void keep_shot(const std::string& name, const std::vector<std::uint8_t>& rgba, int width, int height);
void keep_text(const std::string& name, const std::string& text);

}  // namespace krz::web
