#pragma once

#include <functional>
#include <vector>

#include "core/rules/Puzzle.h"
#include "core/rules/Solver.h"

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

// One draw of the generator of `gameMode`: bombs, the prison (itemNum ignored) or lock/key pairs.
Placement GenerateItemPositions(const BoardColours& board, int gameMode, int itemNum, const RangeFn& range,
                                const RangeFn& prisonRange);

// The rules above keep a lock's own run free of its key's colour, but not the level winnable: a key
// can still end up behind another pair's lock, or on a cat that only leaves once the locked cat has.
// So a scheduled placement is solved before it is played, and redrawn when it cannot be won.
//
// Placements solved per item count before the level tries one item fewer (bombs, pairs) or none
// (the prison, which may also redraw its branch as often when no key fits beside it). At the worst
// shipped levels up to 45% of the draws cannot be won; twelve leave about one start in 15,000
// without its obstacles.
inline constexpr int MAX_WINNABLE_DRAWS = 12;
// States the solver may store for one check. Over the shipped scheduled levels this decides all but
// about one check in 15,000; one it cannot decide is redrawn like one that cannot be won.
inline constexpr Rules::SolverLimits WINNABLE_CHECK_LIMITS{10'000, 0};

struct DrawStats {
    int Draws = 0;               // placements solved
    int Rejected = 0;            // of those, the ones that could not be won (or not decided in time)
    int Undecided = 0;           // of the rejected, the ones the solver ran out of states on
    int GaveUp = 0;              // draws in which the generator found no valid placement at all
    int Requested = 0;           // key items or bombs asked for
    int Placed = 0;              // key items or bombs of the placement returned
    bool FirstWinnable = false;  // the very first draw found a placement, and it could be won
};

// The board (colours and capacity, no items) with the placement's obstacles, as the solver sees it.
Rules::Puzzle WithPlacement(const Rules::Puzzle& board, int gameMode, const Placement& placement,
                            const std::vector<int>& bombCounts);

// A placement for `gameMode` that leaves `board` winnable: draws as GenerateItemPositions does and
// keeps the first placement the solver wins; after MAX_WINNABLE_DRAWS it tries fewer items, and
// returns an empty placement when not even one item can be placed on a winnable board. `bombCounts`
// are the start counts of the bombs asked for. Deterministic for given random sources.
Placement GenerateWinnablePositions(const Rules::Puzzle& board, int gameMode, int itemNum,
                                    const std::vector<int>& bombCounts, const RangeFn& range,
                                    const RangeFn& prisonRange, DrawStats* stats = nullptr);

}  // namespace Velloran::ItemPlacement
