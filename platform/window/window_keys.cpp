// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_keys.h"

#include <utility>

#include "machine/font.h"
#include "machine/keyboard.h"

namespace krz {
namespace {

// Turns an SDL key-down into an action for the window driver, and typed text into key bytes. A
// key-down is tried against fixed keys first, then F1 to F10, then the navigation keys, and last
// the keypad when NumLock is off; what none of them claims is left to text input. The lookup
// helpers answer 0 for no match, which works because no scan code in their tables is 0. Nothing is
// kept between calls, so the result depends on the arguments alone.
WindowKey press(std::string key) { return {WindowKeyAction::key, std::move(key)}; }

// PC scan codes of the keys without a character.
constexpr int scan_home = 71, scan_up = 72, scan_page_up = 73, scan_left = 75, scan_right = 77, scan_end = 79,
              scan_down = 80, scan_page_down = 81, scan_insert = 82, scan_delete = 83;

int navigation_scan_code(SDL_Keycode keycode) {
    switch (keycode) {
    case SDLK_HOME: return scan_home;
    case SDLK_UP: return scan_up;
    case SDLK_PAGEUP: return scan_page_up;
    case SDLK_LEFT: return scan_left;
    case SDLK_RIGHT: return scan_right;
    case SDLK_END: return scan_end;
    case SDLK_DOWN: return scan_down;
    case SDLK_PAGEDOWN: return scan_page_down;
    case SDLK_INSERT: return scan_insert;
    case SDLK_DELETE: return scan_delete;
    default: return 0;
    }
}

// The keypad with NumLock off. Scan codes rather than key codes, because the
// key code of a keypad key does not follow NumLock on every platform.
int keypad_navigation_scan_code(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_7: return scan_home;
    case SDL_SCANCODE_KP_8: return scan_up;
    case SDL_SCANCODE_KP_9: return scan_page_up;
    case SDL_SCANCODE_KP_4: return scan_left;
    case SDL_SCANCODE_KP_6: return scan_right;
    case SDL_SCANCODE_KP_1: return scan_end;
    case SDL_SCANCODE_KP_2: return scan_down;
    case SDL_SCANCODE_KP_3: return scan_page_down;
    case SDL_SCANCODE_KP_0: return scan_insert;
    case SDL_SCANCODE_KP_PERIOD: return scan_delete;
    default: return 0;
    }
}

}  // namespace

WindowKey window_key(SDL_Keycode keycode, SDL_Scancode scancode, Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (keycode) {
    // Either Alt key turns Enter into the full-screen switch, and no Enter key is then passed on.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (alt) return {WindowKeyAction::toggle_full_screen, {}};
        return press(key::enter);
    case SDLK_ESCAPE: return press(key::escape);
    case SDLK_BACKSPACE: return press(key::backspace);
    case SDLK_TAB: return press(key::tab);
    case SDLK_F12: return {WindowKeyAction::screenshot, {}};
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE: return {WindowKeyAction::modifier, {}};
    default: break;
    }
    // SDL numbers these keys in sequence, so the difference plus 1 is the function key's number:
    // F10 gives 10. F12 was taken by the switch above, and F11 falls through to the end.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) return press(key::function(keycode - SDLK_F1 + 1));
    if (const int scan = navigation_scan_code(keycode)) return press(extended_key(scan));
    // With NumLock on, the keypad must not match here, or a digit would arrive twice: once as a
    // navigation key and once as text.
    if ((modifiers & KMOD_NUM) == 0) {
        if (const int scan = keypad_navigation_scan_code(scancode)) return press(extended_key(scan));
    }
    return {};
}

std::string typed_text_keys(std::string_view utf8) {
    std::string keys;
    // The loop has no step of its own: next_typed_character has to move at forward, even over
    // bytes that yield no glyph, or the loop would not end.
    for (std::size_t at = 0; at < utf8.size();) {
        if (const auto glyph = next_typed_character(utf8, at).glyph) keys.push_back(static_cast<char>(*glyph));
    }
    return keys;
}

}  // namespace krz
