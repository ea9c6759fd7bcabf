#pragma once

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

// The game's random source: one std::mt19937 stream, deterministic per seed on every platform
// (the mapping to ranges is our own, not the standard library's distributions). Main thread only.
// Before any Seed() it runs from DEFAULT_SEED; World::Reset reseeds it with DEFAULT_SEED so test
// cases do not depend on each other's draws. The app seeds it from the clock at start-up.
class Random {
public:
    static constexpr std::uint32_t DEFAULT_SEED = 5489u;

    static void Seed(std::uint32_t seed);
    static std::uint32_t CurrentSeed();

    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
    // 32 raw bits.
    static std::uint32_t Next();

    // Fisher-Yates shuffle driven by this source.
    template <class It>
    static void Shuffle(It first, It last) {
        auto n = std::distance(first, last);
        for (auto i = n - 1; i > 0; --i) {
            auto j = Range(0, static_cast<int>(i) + 1);
            using std::swap;
            swap(*(first + i), *(first + j));
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& items) {
        Shuffle(items.begin(), items.end());
    }
};

}  // namespace engine
