#pragma once

#include <functional>
#include <vector>

namespace Velloran::ItemPlacement {

// The board as the position generators see it: the colours of every branch, inner cat first.
using BoardColours = std::vector<std::vector<int>>;

// Uniform integer in [minInclusive, maxExclusive).
using RangeFn = std::function<int(int minInclusive, int maxExclusive)>;

// One cat of the board; CatType is -1 when the drawn branch is empty.
struct CatSpot {
    int BranchIndex = -1;
    int CatIndex = -1;
    int CatType = -1;
    bool SameCat(const CatSpot& o) const { return BranchIndex == o.BranchIndex && CatIndex == o.CatIndex; }
};

// A uniform branch, then a uniform cat on it (0 on an empty branch).
CatSpot Draw(const BoardColours& board, const RangeFn& range);

struct Placement {
    std::vector<CatSpot> Locks;  // the prison's entry carries only its branch (cat index 0)
    std::vector<CatSpot> Keys;
};

// A board with too few colours never offers a valid draw, so every search is bounded: each bomb
// or pair gets MAX_DRAWS tries and the prison MAX_DRAWS draws for its two keys. A generator that
// runs out returns what it placed before (fewer pairs or bombs; no prison at all).
inline constexpr int MAX_DRAWS = 1001;

// Bombs on distinct cats of distinct colours.
Placement GenerateBombPositions(const BoardColours& board, int itemNum, const RangeFn& range);
// One prison branch (drawn with `prisonRange`) and two keys off it, of colours it does not hold.
Placement GeneratePrisonPositions(const BoardColours& board, const RangeFn& prisonRange,
                                  const RangeFn& range);
// Lock/key pairs: the key's colour is none of the cats from slot 0 up to the locked cat, nor of an
// earlier pair's locked run; on the same branch the key sits further out.
Placement GenerateItemPairPositions(const BoardColours& board, int itemNum, const RangeFn& range);

}  // namespace Velloran::ItemPlacement
