// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/random.h"

#include <gtest/gtest.h>

#include <set>

namespace krz {
namespace {

// Checks that draws stay within zero to one, that equal seeds on fresh generators give equal
// sequences, and that seeding replaces only the upper 16 bits of the state, so seeding again with
// the same value does not start the sequence over.
TEST(Random, ValuesLieInZeroToOne) {
    Random generator;
    double sum = 0;
    constexpr int draws = 100'000;
    for (int i = 0; i < draws; ++i) {
        const float value = random(generator);
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        sum += value;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(Random, TheSameStartGivesTheSameSequence) {
    Random a, b;
    seed_random(a, 43200.25);
    seed_random(b, 43200.25);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(random(a), random(b));
}

TEST(Random, ReseedingWithAnUnchangedValueDoesNotRestartTheSequence) {
    // As the game does: reseed from a clock that has not moved, then draw.
    Random generator;
    std::set<float> draws;
    for (int i = 0; i < 1000; ++i) {
        seed_random(generator, 43200.5);
        draws.insert(random(generator));
    }
    // Had each seeding restarted the sequence, the set would hold one value; a few chance repeats
    // are allowed.
    EXPECT_GT(draws.size(), 990u);
}

TEST(Random, TheSeedReplacesOnlyTheUpperHalf) {
    Random generator;
    // Both states share the lower half ABCD but differ above it, so after the same seed they must
    // be equal.
    generator.state = 0x1234ABCDu;
    seed_random(generator, 7);
    EXPECT_EQ(generator.state & 0xFFFFu, 0xABCDu);
    Random other;
    other.state = 0x9999ABCDu;
    seed_random(other, 7);
    EXPECT_EQ(other.state, generator.state);
    seed_random(other, 8);
    EXPECT_NE(other.state, generator.state);  // nearby seeds differ
}

}  // namespace
}  // namespace krz
