#pragma once

#include <vector>

#include "core/SpecialItemPositions.h"

namespace Velloran {

class Branch;
class ITutorialElement;
struct LevelData;

// Builds the board of a level: the branches on both screen edges, their cats, the extra branch of
// the booster and the obstacle positions. Owns the list of the board's branches.
class GameSpawner {
public:
    static const std::vector<Branch*>& Branches() { return _branches; }
    static void ClearBranches() { _branches.clear(); }

    static void SpawnBranches(const LevelData& levelData);
    static int SpawnCats(const LevelData& levelData);
    static void AddBranch();

    static SpecialItemPositions GenerateItemPositions(int gameMode, int itemNum);
    static SpecialItemPositions GenerateBombPositions(int itemNum);
    static SpecialItemPositions GeneratePrisonPositions();
    static SpecialItemPositions GenerateItemPairPositions(int itemNum);

    // Hangs the level's items on their cats and wires every lock to its key; returns the cats and
    // items of the obstacle's lesson. Positions naming a missing branch or cat are logged with
    // `level` and skipped; `placed` gets the number of key items or bombs hung.
    static std::vector<ITutorialElement*> SpawnItems(int gameMode, const SpecialItemPositions& itemPositions,
                                                     const std::vector<int>& moveCount, int level = -1,
                                                     int* placed = nullptr);

    // The board's colours, inner cat first, as the position generators see them.
    static std::vector<std::vector<int>> BoardColours();

private:
    static inline std::vector<Branch*> _branches;
};

}  // namespace Velloran
