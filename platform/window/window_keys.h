// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window driver makes of a key going down, and of typed text.
//
// Keys that give a character reach the program through SDL's text input, so
// the case and the keyboard layout are kept. The keys below give no text
// input, so their key texts come from the key-down event itself.

#include <SDL2/SDL_keyboard.h>

#include <string>
#include <string_view>

namespace krz {

enum class WindowKeyAction {
    key,                 // press `key`
    text_or_nothing,     // its character, if any, arrives as text input;
                         // otherwise it only counts as a key going down
    modifier,            // Shift, Ctrl, Alt, AltGr or the logo keys
    toggle_full_screen,  // Alt+Enter
    screenshot,          // F12
};

struct WindowKey {
    WindowKeyAction action = WindowKeyAction::text_or_nothing;
    std::string key;  // for WindowKeyAction::key
};

// The meaning of a key going down. Enter (both), Esc, Backspace and Tab give
// 13, 27, 8 and 9; arrows, Home, End, PgUp, PgDn, Ins, Del and F1..F10 give
// zero and their PC scan code. The keypad follows NumLock as on a PC: with
// NumLock on its digits and point are typed as text, with NumLock off they are
// the arrows, Home, End, PgUp, PgDn, Ins and Del printed under them (and 5
// gives nothing). F11 and the rest give no key.
WindowKey window_key(SDL_Keycode keycode, SDL_Scancode scancode, Uint16 modifiers);

// Typed UTF-8 text as code page 437 characters, one key each. Characters the
// code page lacks are dropped, and so are those whose glyph would read as a
// control code of the key queue (0..31 and 127: a typed note sign must not
// become Enter). Bad UTF-8 bytes are skipped.
std::string typed_text_keys(std::string_view utf8);

}  // namespace krz
