#pragma once
// Code page 437 glyphs in the three cell heights, and the code page's Unicode
// table. The bitmaps are generated data (see font_data.cpp and its script).

#include <cstdint>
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

}  // namespace krz
