#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Velloran::LevelTool {

// Deterministic on every platform and standard library: SplitMix64 with our own range mapping (the
// standard distributions differ between libraries, which would change the shipped files).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}

    // A stream for one purpose, independent of how many draws other streams made.
    static Rng For(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0) {
        Rng r(seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull));
        r.Next();
        return r;
    }

    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hiExclusive); lo when the range is empty.
    int Range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        const auto span = static_cast<std::uint64_t>(hiExclusive - lo);
        return lo + static_cast<int>(Next() % span);
    }

    // True with probability p.
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0) < p; }

    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(Range(0, static_cast<int>(i)));
            using std::swap;
            swap(v[i - 1], v[j]);
        }
    }

private:
    std::uint64_t _state;
};

}  // namespace Velloran::LevelTool
