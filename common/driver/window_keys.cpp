/*
 * Translates SDL keyboard input into the program's own key strings by two separate routes.
 * window_key takes one key press and returns an action: a key string for keys such as Enter, the
 * arrows and F1 to F10, or a request for full screen, a screenshot or a modifier. A press it does
 * not name comes back as a default WindowKey, which leaves letters and digits to typed_text_keys.
 * That function decodes UTF-8 and yields one code page 437 byte per character the page has.
 * Neither route keeps state between calls.
 */
#include "common/driver/window_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/font.h"
#include "common/keyboard.h"

namespace krz {
namespace {

WindowKey press(std::string key) { return {WindowKeyAction::key, std::move(key)}; }

// PC scan codes of the keys without a character.
constexpr int scan_home = 71, scan_up = 72, scan_page_up = 73, scan_left = 75, scan_right = 77,
              scan_end = 79, scan_down = 80, scan_page_down = 81, scan_insert = 82, scan_delete = 83;

// Returns 0 for other keys; no scan code listed above is 0, so window_key can use the result
// directly as a condition.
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

// Decodes one UTF-8 sequence at text[at], moving at past it; false for a
// malformed sequence (at then moves past its first byte).
bool next_code_point(std::string_view text, std::size_t& at, char32_t& code_point) {
    // The caller ensures at < text.size(). The cast matters where char is signed: bytes from 0x80
    // up would otherwise be negative and pass the ASCII test.
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        code_point = lead;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // length counts the continuation bytes only. For C3 A9 the lead gives 3, and the loop
        // makes (3 << 6) | 0x29 = 0xE9.
        length = 1, value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, value = lead & 0x07u;
    } else {
        return false;
    }
    // Indexed by length, this refuses overlong forms: C0 AF decodes to 0x2F, below 0x80.
    static constexpr std::array<char32_t, 4> smallest = {0, 0x80, 0x800, 0x10000};
    // Works on a copy of at, so a broken sequence costs only its lead byte: after C3 41 fails, 41
    // is still read as 'A'.
    std::size_t next = at;
    for (int i = 0; i < length; ++i, ++next) {
        if (next >= text.size()) return false;
        const auto byte = static_cast<std::uint8_t>(text[next]);
        if ((byte & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte & 0x3Fu);
    }
    if (value < smallest[static_cast<std::size_t>(length)] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return false;
    at = next;
    code_point = value;
    return true;
}

}  // namespace

WindowKey window_key(SDL_Keycode keycode, SDL_Scancode scancode, Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (keycode) {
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
    // SDL numbers F1 to F10 consecutively, so F3 gives 3.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) return press(key::function(keycode - SDLK_F1 + 1));
    if (const int scan = navigation_scan_code(keycode)) return press(extended_key(scan));
    // With NumLock on, these keys type characters, so they must not also count as navigation.
    if ((modifiers & KMOD_NUM) == 0) {
        if (const int scan = keypad_navigation_scan_code(scancode)) return press(extended_key(scan));
    }
    return {};
}

std::string typed_text_keys(std::string_view utf8) {
    std::string keys;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code_point = 0;
        std::uint8_t glyph = 0;
        // Skipping cannot loop forever, since next_code_point advances at even on failure.
        if (!next_code_point(utf8, at, code_point)) continue;
        if (!unicode_to_cp437(code_point, glyph)) continue;
        // The code page has pictures at these positions too, but as keys they would read as
        // control characters: 13 would act as Enter.
        if (glyph < 32 || glyph == 127) continue;
        keys.push_back(static_cast<char>(glyph));
    }
    return keys;
}

}  // namespace krz
