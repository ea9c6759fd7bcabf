#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/ItemPlacement.h"

namespace Velloran {

class Branch;

// A random cat position of the board: a uniform branch, then a uniform cat on it. It draws from
// its own generator, seeded from the game's random source when it is made.
class ItemCatPosition {
public:
    int BranchIndex = -1;
    int CatIndex = -1;
    int CatType = -1;  // -1 when the drawn branch is empty

    explicit ItemCatPosition(const std::vector<Branch*>& branches);
    explicit ItemCatPosition(const ItemPlacement::BoardColours& board);

    void GetRandomFrom(const std::vector<Branch*>& branches);
    void GetRandomFrom(const ItemPlacement::BoardColours& board);
    bool IsLegit() const { return CatType != -1; }
    bool IsEquals(const ItemCatPosition& target) const {
        return BranchIndex == target.BranchIndex && CatIndex == target.CatIndex;
    }

    // A uniform integer in [minInclusive, maxExclusive) from this position's generator.
    int Range(int minInclusive, int maxExclusive);
    ItemPlacement::RangeFn Ranger() {
        return [this](int a, int b) { return Range(a, b); };
    }

    static ItemPlacement::BoardColours ColoursOf(const std::vector<Branch*>& branches);

private:
    std::mt19937 _rand;
};

}  // namespace Velloran
