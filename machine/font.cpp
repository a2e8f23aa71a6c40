// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/font.h"

#include <algorithm>
#include <array>

namespace krz {

namespace font_data {
// Generated in font_data.cpp by scripts/make_font.py.
extern const std::uint8_t glyphs_8x16[256 * 16];
extern const std::uint8_t glyphs_8x14[256 * 14];
extern const std::uint8_t glyphs_8x8[256 * 8];
extern const char32_t cp437_unicode[256];
}  // namespace font_data

std::span<const std::uint8_t> glyph_rows(std::uint8_t glyph, int cell_height) {
    const std::uint8_t* table = font_data::glyphs_8x16;
    std::size_t height = 16;
    if (cell_height == 14) {
        table = font_data::glyphs_8x14;
        height = 14;
    } else if (cell_height == 8) {
        table = font_data::glyphs_8x8;
        height = 8;
    }
    return {table + glyph * height, height};
}

char32_t cp437_to_unicode(std::uint8_t glyph) { return font_data::cp437_unicode[glyph]; }

namespace {

struct Reverse {
    char32_t code_point;
    std::uint8_t glyph;
};

// The code page sorted by code point. Glyph 0 is left out: it is blank and
// shares its code point with the space, which must map back to 32.
const std::array<Reverse, 255>& reverse_table() {
    static const auto table = [] {
        std::array<Reverse, 255> entries{};
        for (int g = 1; g < 256; ++g) {
            entries[g - 1] = {font_data::cp437_unicode[g], static_cast<std::uint8_t>(g)};
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Reverse& a, const Reverse& b) { return a.code_point < b.code_point; });
        return entries;
    }();
    return table;
}

// Writes c as UTF-8 at out and returns the position after it (1 to 3 bytes:
// the code page has nothing beyond the basic plane).
char* encode_utf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

bool unicode_to_cp437(char32_t code_point, std::uint8_t& glyph) {
    const auto& table = reverse_table();
    auto found = std::lower_bound(table.begin(), table.end(), code_point,
                                  [](const Reverse& entry, char32_t c) { return entry.code_point < c; });
    if (found == table.end() || found->code_point != code_point) return false;
    glyph = found->glyph;
    return true;
}

std::string cp437_to_utf8(std::string_view text) {
    // Sized once for the longest encoding and cut to what was written: no
    // call per character that could throw (each one costs the page a trip
    // through JavaScript).
    std::string out(3 * text.size(), '\0');
    char* end = out.data();
    for (char ch : text) end = encode_utf8(end, cp437_to_unicode(static_cast<std::uint8_t>(ch)));
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

namespace {

constexpr std::uint8_t delete_glyph = 127;

// Decodes one UTF-8 sequence at text[at], moving at past it; false for a
// malformed sequence (at then moves past its first byte).
bool next_code_point(std::string_view text, std::size_t& at, char32_t& code_point) {
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        code_point = lead;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 1, value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, value = lead & 0x07u;
    } else {
        return false;
    }
    static constexpr std::array<char32_t, 4> smallest = {0, 0x80, 0x800, 0x10000};
    std::size_t next = at;
    for (int i = 0; i < length; ++i, ++next) {
        if (next >= text.size()) return false;
        const auto byte = static_cast<std::uint8_t>(text[next]);
        if ((byte & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte & 0x3Fu);
    }
    if (value < smallest[static_cast<std::size_t>(length)] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    at = next;
    code_point = value;
    return true;
}

}  // namespace

TypedCharacter next_typed_character(std::string_view text, std::size_t& at) {
    TypedCharacter typed;
    typed.well_formed = next_code_point(text, at, typed.code_point);
    std::uint8_t glyph = 0;
    if (typed.well_formed && unicode_to_cp437(typed.code_point, glyph) && glyph >= 32 && glyph != delete_glyph)
        typed.glyph = glyph;
    return typed;
}

}  // namespace krz
