// SPDX-License-Identifier: GPL-3.0-or-later
// The generator at its extremes: the largest value it can give is still below
// 1 (the hunt roll, floor(random() x 9), must stay 0..8), and the low half of
// its state, which a reseed keeps, runs through every value before repeating.

#include "machine/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace krz {
namespace {

// The generator's step as the affine map it is: state -> a x state + c.
struct Step {
    std::uint32_t a, c;
};

Step step_of_the_generator() {
    Random zero{0}, one{1};
    random(zero);
    random(one);
    return {one.state - zero.state, zero.state};
}

// The inverse of an odd number modulo 2^32 (Newton's iteration).
std::uint32_t inverse(std::uint32_t a) {
    std::uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

TEST(RandomExtremes, TheLargestStateGivesAValueBelowOne) {
    const Step step = step_of_the_generator();
    ASSERT_EQ(step.a % 2, 1u);
    for (const std::uint32_t after : {0xFFFFFFFFu, 0xFFFFFF00u}) {
        Random generator{(after - step.c) * inverse(step.a)};
        const float value = random(generator);
        ASSERT_EQ(generator.state, after);
        EXPECT_LT(value, 1.0f);
        EXPECT_GT(value, 0.9999f);
        EXPECT_LT(static_cast<int>(value * 9.0f), 9);
    }
}

TEST(RandomExtremes, TheLowHalfRunsThroughEveryValueBeforeRepeating) {
    Random generator;
    std::vector<bool> seen(65536, false);
    for (int draw = 0; draw < 65536; ++draw) {
        random(generator);
        const std::uint32_t low = generator.state & 0xFFFFu;
        ASSERT_FALSE(seen[low]) << "draw " << draw;
        seen[low] = true;
    }
}

}  // namespace
}  // namespace krz
