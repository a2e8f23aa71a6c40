// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number text form shared by printing and by number text files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krz {

// " 123", "-13", " 0": a sign position, then the digits.
std::string number_text(std::int64_t value);

// The file form: "123", "-13" (no leading blank).
std::string number_file_text(std::int64_t value);

// A strict number: optional sign, digits with an optional decimal point and
// exponent, surrounded by nothing but blanks. Empty text is not a number.
std::optional<double> parse_number(std::string_view text);

// The longest leading number of the text, 0 when it starts with none
// (leading blanks are skipped): "12abc" gives 12, "abc" gives 0.
double number_value(std::string_view text);

// A double brought to the nearest whole int32 (halves to even), saturating at
// the ends of the range; NaN gives 0. Every number read from outside goes
// through this before it becomes a count or a position.
std::int32_t whole_number(double value);

}  // namespace krz
