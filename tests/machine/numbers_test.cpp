// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// One value with its two text forms: text keeps a position for the sign, blank unless the number
// is negative, and file_text has no such blank.
struct TextCase {
    std::int64_t value;
    const char* text;
    const char* file_text;
};

// The smallest 64-bit value is included because its positive counterpart does not fit the type, so
// its digits can't be had by simply negating it.
TEST(NumberText, SignPositionThenDigits) {
    const TextCase cases[] = {
        {7, " 7", "7"},
        {-1, "-1", "-1"},
        {0, " 0", "0"},
        {123, " 123", "123"},
        {-13, "-13", "-13"},
        {32767, " 32767", "32767"},
        {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807", "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(krz::number_text(c.value), c.text) << c.value;
        EXPECT_EQ(krz::number_file_text(c.value), c.file_text) << c.value;
    }
}

// The whole text has to be used up, apart from blanks and tabs at the ends. A point needs a digit
// on at least one side, and an exponent, marked with E or D, needs digits of its own: "2D2" is 200
// but "1e" is refused.
TEST(ParseNumber, AcceptsOnlyOneNumberBetweenBlanks) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12.0},          {"  12  ", 12.0},      {"-3.5", -3.5},        {"+5", 5.0},         {".5", 0.5},
        {"7.", 7.0},           {"1e3", 1000.0},       {"2D2", 200.0},        {"\t4", 4.0},        {"", std::nullopt},
        {"   ", std::nullopt}, {"12a", std::nullopt}, {"1,2", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
        {"1 2", std::nullopt}, {"1e", std::nullopt},  {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(krz::parse_number(c.text), c.value) << '"' << c.text << '"';
    }
}

// The exponent itself is too large for a 64-bit integer, yet the text is a well-formed number. It
// must give a huge value, which whole_number then limits to the largest 32-bit integer.
TEST(ParseNumber, HugeExponentsSaturateInsteadOfFailing) {
    const auto huge = krz::parse_number("1e999999999999999999");
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(krz::whole_number(*huge), std::numeric_limits<std::int32_t>::max());
}

// Unlike parse_number, this stops at the first character that can't continue the number and
// ignores the rest, so "1e2e3" gives 100. Where no number starts the text, the result is 0 and not
// a failure.
TEST(NumberValue, TakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12abc", 12.0}, {"abc", 0.0}, {"  -4x", -4.0}, {"", 0.0}, {"3.25,1", 3.25}, {"1e2e3", 100.0}};
    for (const auto& c : cases) EXPECT_EQ(krz::number_value(c.text), c.value) << '"' << c.text << '"';
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Converting a double outside the
// integer's range is undefined in C++, so large values, infinities and NaN must be sorted out
// before the conversion.
TEST(WholeNumber, RoundsHalvesToEvenAndSaturates) {
    const struct {
        double value;
        std::int32_t whole;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.49, 0},
        {-0.51, -1},
        {1e20, std::numeric_limits<std::int32_t>::max()},
        {-1e20, std::numeric_limits<std::int32_t>::min()},
        {INFINITY, std::numeric_limits<std::int32_t>::max()},
        {-INFINITY, std::numeric_limits<std::int32_t>::min()},
        {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(krz::whole_number(c.value), c.whole) << c.value;
}

}  // namespace
