// random_source: a fixed start state (so every run and every build draws the same
// sequence), integer draws over an inclusive range with the bounds in either order, and
// real draws in [lo, hi) that never reach hi, not even through rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

#include <pcg_random.hpp>

#include "base/random_source.h"

namespace nedor {
namespace {

// The generator written out from its definition (64-bit LCG, output of the old state by
// xorshift-high then random rotation), started where a default-constructed engine starts.
// Locks our sequence to the algorithm itself, not to one version of the library.
struct reference_pcg32 {
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t state = (0xcafef00dd15ea5e5ULL + kIncrement) * kMultiplier + kIncrement;

    std::uint32_t next() {
        const std::uint64_t old = state;
        state = old * kMultiplier + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
        const auto rot = static_cast<unsigned>(old >> 59);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
};

TEST(RandomSource, FreshSourcesDrawTheSameSequence) {
    random_source a, b;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.integer(1, 8), b.integer(1, 8)) << "draw " << i;
        ASSERT_EQ(a.real(272, 800), b.real(272, 800)) << "draw " << i;
        ASSERT_EQ(a.raw(), b.raw()) << "draw " << i;
    }
}

TEST(RandomSource, GoldenRawOutputs) {
    random_source rng;
    const std::uint32_t golden[] = {0x285594ea, 0x190ca349, 0xcbc42ff2, 0xd6508153, 0xc2a8052f, 0x0f55ac5f};
    for (std::uint32_t want : golden) EXPECT_EQ(rng.raw(), want);
}

TEST(RandomSource, RawFollowsTheGeneratorDefinition) {
    random_source rng;
    reference_pcg32 ref;
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(rng.raw(), ref.next()) << "draw " << i;
}

TEST(RandomSource, GoldenIntegerDraws) {
    random_source rng;
    const int golden[] = {3, 2, 3, 4, 8, 8, 3, 5};
    for (int want : golden) EXPECT_EQ(rng.integer(1, 8), want);
}

TEST(RandomSource, GoldenRealDraws) {
    random_source rng;
    const float golden[] = {355.1894836425781f, 323.664306640625f, 692.26806640625f, 714.0236206054688f,
                            673.4786987304688f};
    for (float want : golden) EXPECT_EQ(rng.real(272, 800), want);
}

struct bounds_case {
    int lo, hi;
};

TEST(RandomSource, IntegerBoundsInEitherOrderGiveTheSameDraws) {
    const bounds_case cases[] = {{1, 8}, {-5, 3}, {0, 1}, {7, 7}, {-1000000, 1000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        random_source forward, backward;
        for (int i = 0; i < 500; ++i) ASSERT_EQ(forward.integer(c.lo, c.hi), backward.integer(c.hi, c.lo));
    }
}

TEST(RandomSource, IntegerReachesBothEndsAndNothingOutside) {
    const bounds_case cases[] = {{1, 8}, {-3, 2}, {0, 1}, {7, 7}, {10, 1}};
    random_source rng;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        std::map<int, int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = rng.integer(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo + 1));
    }
}

TEST(RandomSource, IntegerOverTheWidestRanges) {
    random_source rng;
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = rng.integer(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        const int w = rng.integer(INT_MAX, INT_MIN + 1);
        EXPECT_GE(w, INT_MIN + 1);
        const int z = rng.integer(INT_MIN, -1);
        EXPECT_LT(z, 0);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(RandomSource, IntegerIsRoughlyUniform) {
    random_source rng;
    constexpr int kDraws = 80000;
    int counts[8] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[rng.integer(1, 8) - 1];
    for (int k = 0; k < 8; ++k) {
        // Expected 10000 each with a standard deviation near 94; 5 % is far outside chance.
        EXPECT_NEAR(counts[k], kDraws / 8, kDraws / 8 / 20) << "value " << k + 1;
    }
}

TEST(RandomSource, RealStaysInTheHalfOpenRangeAndIsRoughlyUniform) {
    random_source rng;
    constexpr int kDraws = 100000;
    int buckets[8] = {};
    float lowest = 800, highest = 272;
    for (int i = 0; i < kDraws; ++i) {
        const float v = rng.real(272, 800);
        ASSERT_GE(v, 272.0f);
        ASSERT_LT(v, 800.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        ++buckets[static_cast<int>((v - 272) / 66)];
    }
    EXPECT_LT(lowest, 272.1f);
    EXPECT_GT(highest, 799.9f);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(buckets[k], kDraws / 8, kDraws / 8 / 20) << "bucket " << k;
}

TEST(RandomSource, RealNeverRoundsUpToTheTop) {
    // Around 1e8 floats are 8 apart, so lo + u * 8 rounds to hi for about half the draws:
    // every one of them must come back below hi.
    const float lo = 99999992.0f, hi = 100000000.0f;
    ASSERT_EQ(std::nextafter(lo, hi), hi);
    random_source rng;
    for (int i = 0; i < 1000; ++i) {
        const float v = rng.real(lo, hi);
        ASSERT_EQ(v, lo) << "draw " << i;
    }
}

TEST(RandomSource, RealWithEqualBoundsGivesThatValue) {
    random_source rng;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rng.real(3.5f, 3.5f), 3.5f);
}

// The index of the first raw output of a fresh generator whose top 24 bits are `top24`.
std::uint64_t first_raw_with_top_bits(std::uint32_t top24) {
    pcg32 engine;
    for (std::uint64_t i = 0; i < 200000000u; ++i)
        if ((engine() >> 8) == top24) return i;
    return UINT64_MAX;
}

random_source skipped(std::uint64_t draws) {
    random_source rng;
    for (std::uint64_t i = 0; i < draws; ++i) rng.raw();
    return rng;
}

TEST(RandomSource, TopAndBottomRawValuesMapToTheEndsOfTheRange) {
    const std::uint64_t top = first_raw_with_top_bits(0xffffff);
    const std::uint64_t bottom = first_raw_with_top_bits(0);
    ASSERT_NE(top, UINT64_MAX);
    ASSERT_NE(bottom, UINT64_MAX);

    // u = 1 - 2^-24: exact in [0, 1).
    EXPECT_EQ(skipped(top).real(0, 1), 1.0f - 1.0f / 16777216.0f);
    // 1000 + (1 - 2^-24) * 1000 rounds to 2000 in float; the draw steps down below it.
    EXPECT_EQ(skipped(top).real(1000, 2000), std::nextafter(2000.0f, 0.0f));
    // 272 + (1 - 2^-24) * 528 stays below 800 without help.
    const float high = skipped(top).real(272, 800);
    EXPECT_LT(high, 800.0f);
    EXPECT_GT(high, 799.9999f);

    EXPECT_EQ(skipped(bottom).real(272, 800), 272.0f);
    EXPECT_EQ(skipped(bottom).real(-1, 1), -1.0f);
}

}  // namespace
}  // namespace nedor
