// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 437 glyphs in the three cell heights, and the code page's Unicode
// table. The bitmaps are generated data (see font_data.cpp and its script).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace krz {

// Rows of the glyph, top first; bit 7 of each row is the leftmost pixel.
// cell_height is 16, 14 or 8.
std::span<const std::uint8_t> glyph_rows(std::uint8_t glyph, int cell_height);

// The Unicode code point that shows glyph g of code page 437.
char32_t cp437_to_unicode(std::uint8_t glyph);
// The glyph for a code point, or nothing (returns false) when the code page has none.
bool unicode_to_cp437(char32_t code_point, std::uint8_t& glyph);

// Code page 437 text as UTF-8.
std::string cp437_to_utf8(std::string_view text);

// One character of typed UTF-8 text: what a window's text input or a
// script's `type` gives.
struct TypedCharacter {
    bool well_formed = false;  // false for a malformed sequence
    char32_t code_point = 0;
    // The code page 437 character it types. Nothing when the code page lacks
    // it, or when its glyph is 0..31 or 127: those would read as control keys
    // of the key queue (a typed note sign, glyph 13, must not become Enter).
    std::optional<std::uint8_t> glyph;
};
// Reads the character at text[at] (at < text.size()) and moves at past it;
// past only its first byte when the sequence is malformed (overlong, cut
// short, a surrogate or beyond U+10FFFF).
TypedCharacter next_typed_character(std::string_view text, std::size_t& at);

}  // namespace krz
