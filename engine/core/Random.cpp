/*
 * Draws every number from one shared generator, which registers its reset with the world on first
 * use. Integer and float ranges both build on the raw 32-bit draw.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

#include "engine/core/World.h"

namespace engine {

namespace {

struct RandomSource {
    std::mt19937 engine{Random::DEFAULT_SEED};
    std::uint32_t seed = Random::DEFAULT_SEED;
    bool installed = false;
};

RandomSource& TheSource() {
    static RandomSource s;
    if (!s.installed) {
        s.installed = true;
        World::Get().AddSystem(
            World::Phase::EndOfFrame, [] {}, [] { Random::Seed(Random::DEFAULT_SEED); });
    }
    return s;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
    RandomSource& s = TheSource();
    s.seed = seed;
    s.engine.seed(seed);
}

std::uint32_t Random::CurrentSeed() {
    return TheSource().seed;
}

std::uint32_t Random::Next() {
    return static_cast<std::uint32_t>(TheSource().engine());
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t r;
    // With a span of 10 the limit is 4294967290, so the top 6 of the 2^32 raw values are drawn
    // again; otherwise remainders 0 to 5 would come up slightly more often.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float Random::Range(float min, float max) {
    float v = min + (max - min) * Value();
    // Rounding can carry the result just past an end; ordering the bounds also lets min exceed
    // max.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace engine
