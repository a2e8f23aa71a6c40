// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/random.h"

#include <bit>

namespace krz {

namespace {
// A full-period generator modulo 2^32 (Numerical Recipes' constants). Its low
// 16 bits run through all 65,536 values before repeating, so a reseed that
// keeps them still moves the sequence on.
constexpr std::uint32_t multiplier = 1664525u;
constexpr std::uint32_t increment = 1013904223u;
}  // namespace

void seed_random(Random& generator, double seed) {
    // Spread every bit of the seed (the clock's hundredths included) over the
    // 16 bits that replace the upper half of the state.
    const auto bits = std::bit_cast<std::uint64_t>(seed);
    const auto upper = static_cast<std::uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 48);
    generator.state = (upper << 16) | (generator.state & 0xFFFFu);
}

float random(Random& generator) {
    generator.state = generator.state * multiplier + increment;
    // The top 24 bits: exact in a float and always below 1.
    return static_cast<float>(generator.state >> 8) / 16777216.0f;
}

}  // namespace krz
