// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace krz {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits of the magnitude; works for the most negative value too.
std::string digits(std::int64_t value) {
    auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return std::to_string(magnitude);
}

// Length of the number at the start of the text: sign, digits with an
// optional point, then an optional exponent (E or D, as typed by users of
// old systems, with optional sign). 0 when no digit is found.
std::size_t number_length(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// strtod over an exact copy of the number (D exponents written as E); a
// magnitude beyond double gives +-HUGE_VAL, which whole_number saturates.
double convert(std::string_view number) {
    std::string copy(number);
    for (char& c : copy) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

std::string number_text(std::int64_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    return text.append(digits(value));
}

std::string number_file_text(std::int64_t value) { return value < 0 ? number_text(value) : digits(value); }

std::optional<double> parse_number(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    std::size_t length = number_length(text.substr(start));
    if (length == 0) return std::nullopt;
    for (std::size_t i = start + length; i < text.size(); ++i) {
        if (!is_blank(text[i])) return std::nullopt;
    }
    return convert(text.substr(start, length));
}

double number_value(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    std::size_t length = number_length(text.substr(start));
    return length == 0 ? 0.0 : convert(text.substr(start, length));
}

std::int32_t whole_number(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (value >= highest) return std::numeric_limits<std::int32_t>::max();
    // Default rounding, halves to even. rint gives nearbyint's value (it may
    // raise the inexact flag, which nothing reads) and is inlined, where
    // nearbyint is a call into libm, a library the programs need not load.
    return static_cast<std::int32_t>(std::rint(value));
}

}  // namespace krz
