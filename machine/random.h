// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random generator: a 32-bit linear congruential state whose seed replaces
// only the upper half, so that reseeding with an unchanged value still moves on.

#include <cstdint>

namespace krz {

struct Random {
    std::uint32_t state = 0x50000u;
};

// Mixes the seed into the upper 16 bits of the state; the lower 16 bits stay
// as the previous draw left them.
void seed_random(Random& generator, double seed);

// Next value, at least 0 and below 1.
float random(Random& generator);

}  // namespace krz
