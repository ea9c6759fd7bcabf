#pragma once

#include <vector>

#include "core/SpecialItemPositions.h"

namespace Velloran {

class Branch;
class ITutorialElement;

// Hangs a level's obstacles on its board: takes the items from ItemMgr, hangs each on its cat or
// branch and wires every lock to its key. Positions are checked against the board: one that
// names a missing branch or cat is logged (with the level and the position) and its item, or its
// whole pair, is not placed.
class ItemSpawner {
public:
    struct Result {
        // The cats and items of the obstacle's lesson, in lesson order.
        std::vector<ITutorialElement*> Elements;
        // Key items or bombs placed: what the level flow counts down.
        int Placed = 0;
    };

    static Result SpawnItems(int gameMode, const std::vector<Branch*>& branches,
                             const SpecialItemPositions& positions, const std::vector<int>& moveCount,
                             int level);

    static Result SpawnBomb(const std::vector<Branch*>& branches, const SpecialItemPositions& positions,
                            std::vector<int> moveCount, int level);
    static Result SpawnCage(const std::vector<Branch*>& branches, const SpecialItemPositions& positions,
                            int level);
    static Result SpawnIce(const std::vector<Branch*>& branches, const SpecialItemPositions& positions,
                           int level);
    static Result SpawnClock(const std::vector<Branch*>& branches, const SpecialItemPositions& positions,
                             int level);
    static Result SpawnPrison(const std::vector<Branch*>& branches, const SpecialItemPositions& positions,
                              int level);
};

}  // namespace Velloran
