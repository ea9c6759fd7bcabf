/*
 * Checks that the engine's random source repeats itself for a given seed and keeps its results
 * inside the stated bounds. The generator is shared static state, so the tests seed it before
 * comparing and the order of draws matters: one extra call shifts what follows. Draw collects
 * integers from Range, and sequences are compared by seeding again and drawing again.
 */
#include <algorithm>
#include <climits>
#include <numeric>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"

using engine::Random;

namespace {

std::vector<int> Draw(int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(lo, hi));
    return out;
}

}  // namespace

TEST(Random, SameSeedSameSequence) {
    Random::Seed(1234);
    auto a = Draw(100, 0, 1000);
    float fa = Random::Value();
    Random::Seed(1234);
    auto b = Draw(100, 0, 1000);
    EXPECT_EQ(a, b);
    // Matches only if this float is drawn at the same point of the stream, after 100 integer
    // draws.
    EXPECT_EQ(fa, Random::Value());
    Random::Seed(1235);
    EXPECT_NE(a, Draw(100, 0, 1000));
}

TEST(Random, SequenceIsPinned) {
    // Level generation and tests rely on these exact draws; a change in the mapping breaks them.
    Random::Seed(42);
    EXPECT_EQ(Draw(8, 0, 100), (std::vector<int>{42, 67, 76, 14, 26, 35, 20, 24}));
}

TEST(Random, IntRangeCoversExactlyTheHalfOpenInterval) {
    Random::Seed(7);
    std::set<int> seen;
    for (int v : Draw(2000, -3, 4)) seen.insert(v);
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));

    // An empty or reversed range returns its low bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // This span is 2^32 - 1, more than a signed int holds, so a plain hi - lo would overflow.
    for (int v : Draw(200, INT_MIN, INT_MAX)) EXPECT_LT(v, INT_MAX);
}

TEST(Random, FloatsStayInsideInclusiveBounds) {
    Random::Seed(9);
    // The extremes start at the opposite ends, so the draws themselves must move them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(-2.5f, 0.5f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 0.5f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ShuffleIsADeterministicPermutation) {
    std::vector<int> a(20);
    std::iota(a.begin(), a.end(), 0);
    auto b = a;
    Random::Seed(5);
    Random::Shuffle(a);
    Random::Seed(5);
    Random::Shuffle(b);
    EXPECT_EQ(a, b);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(a, expected);

    std::vector<int> empty, one{1};
    Random::Shuffle(empty);
    Random::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{1});
}

TEST(Random, WorldResetRestoresTheDefaultSeed) {
    Random::Seed(99);
    // Moves the stream on, so the reset has to restore its position as well as the seed number.
    Random::Next();
    engine::World::Reset();
    EXPECT_EQ(Random::CurrentSeed(), Random::DEFAULT_SEED);
    auto afterReset = Draw(10, 0, 50);
    Random::Seed(Random::DEFAULT_SEED);
    EXPECT_EQ(afterReset, Draw(10, 0, 50));
}
