#pragma once

#include <vector>

#include "data/LevelData.h"

namespace Velloran {

// Where a level's obstacles go: locks in ItemPositions, keys (or bombs) in KeyPositions.
class SpecialItemPositions {
public:
    std::vector<ItemPos> ItemPositions;
    std::vector<ItemPos> KeyPositions;

    SpecialItemPositions() = default;
    SpecialItemPositions(std::vector<ItemPos> items, std::vector<ItemPos> keys)
        : ItemPositions(std::move(items)), KeyPositions(std::move(keys)) {}
};

}  // namespace Velloran
