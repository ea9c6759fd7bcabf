/*
 * Picks the cats that carry bombs, a prison with its keys, or lock and key pairs, by drawing at
 * random until the rules of the mode are met. GenerateWinnablePositions drives the rest: it draws
 * a placement, adds it to a copy of the puzzle and keeps it only if the solver wins that puzzle.
 * Nothing is remembered between calls, and randomness comes from the range functions passed in,
 * whose upper bound is exclusive.
 */
#include "core/ItemPlacement.h"

#include <algorithm>

#include "common/Enums.h"
#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"

namespace Velloran::ItemPlacement {
namespace {

bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

bool AnySame(const std::vector<CatSpot>& spots, const CatSpot& s) {
    return std::any_of(spots.begin(), spots.end(), [&](const CatSpot& o) { return o.SameCat(s); });
}

// Colours from the inner end up to and including the locked cat: a row of 3, 5, 2 locked at index
// 1 gives 3 and 5.
std::vector<int> InnerColours(const BoardColours& board, const CatSpot& locked) {
    std::vector<int> out;
    if (locked.CatType < 0) return out;
    const auto& row = board[static_cast<std::size_t>(locked.BranchIndex)];
    for (int i = 0; i <= locked.CatIndex && i < static_cast<int>(row.size()); ++i)
        out.push_back(row[static_cast<std::size_t>(i)]);
    return out;
}

}  // namespace

// The branch is drawn first, so cats on short branches come up more often: with branches of 1 and
// 4 cats, the lone cat has a chance of 1/2 and each of the others 1/8. An empty branch gives
// CatType -1, which the generators refuse.
CatSpot Draw(const BoardColours& board, const RangeFn& range) {
    CatSpot s;
    if (board.empty()) return s;
    s.BranchIndex = range(0, static_cast<int>(board.size()));
    const auto& row = board[static_cast<std::size_t>(s.BranchIndex)];
    if (row.empty()) {
        s.CatIndex = 0;
        s.CatType = -1;
        return s;
    }
    s.CatIndex = range(0, static_cast<int>(row.size()));
    s.CatType = row[static_cast<std::size_t>(s.CatIndex)];
    return s;
}

// Bombs go into Keys and Locks stays empty. No two bombs share a colour, so a board of three
// colours takes at most three.
Placement GenerateBombPositions(const BoardColours& board, int itemNum, const RangeFn& range) {
    Placement p;
    if (board.empty()) return p;
    std::vector<int> colours;
    for (int k = 0; k < itemNum; ++k) {
        bool placed = false;
        for (int tries = 0; tries < MAX_DRAWS && !placed; ++tries) {
            CatSpot s = Draw(board, range);
            if (s.CatType < 0 || AnySame(p.Keys, s) || Contains(colours, s.CatType)) continue;
            p.Keys.push_back(s);
            colours.push_back(s.CatType);
            placed = true;
        }
        // A bomb that found no place ends the search, and the shorter list tells the caller that
        // room ran out.
        if (!placed) break;
    }
    return p;
}

Placement GeneratePrisonPositions(const BoardColours& board, const RangeFn& prisonRange,
                                  const RangeFn& range) {
    Placement p;
    if (board.empty()) return p;
    // Without this check the loop below would never end on a board whose branches are all empty.
    bool anyCats = std::any_of(board.begin(), board.end(), [](const auto& row) { return !row.empty(); });
    if (!anyCats) return p;
    int prison = prisonRange(0, static_cast<int>(board.size()));
    while (board[static_cast<std::size_t>(prison)].empty())
        prison = prisonRange(0, static_cast<int>(board.size()));
    const auto& held = board[static_cast<std::size_t>(prison)];

    // A key may not sit on the prison branch nor have the colour of a cat held there. The two keys
    // may share a colour, but not a cat.
    auto fits = [&](const CatSpot& s) {
        return s.CatType >= 0 && s.BranchIndex != prison && !Contains(held, s.CatType);
    };
    for (int tries = 0; tries < MAX_DRAWS; ++tries) {
        CatSpot a = Draw(board, range);
        CatSpot b = Draw(board, range);
        if (fits(a) && fits(b) && !a.SameCat(b)) {
            p.Locks.push_back({prison, 0, held.front()});
            p.Keys = {a, b};
            return p;
        }
    }
    return p;
}

Placement GenerateItemPairPositions(const BoardColours& board, int itemNum, const RangeFn& range) {
    Placement p;
    if (board.empty()) return p;
    std::vector<int> excluded;
    for (int k = 0; k < itemNum; ++k) {
        bool placed = false;
        for (int tries = 0; tries < MAX_DRAWS && !placed; ++tries) {
            CatSpot locked = Draw(board, range);
            std::vector<int> inner = InnerColours(board, locked);
            CatSpot key = Draw(board, range);
            // On a shared branch the key has to sit further out than the lock. Its colour may not
            // occur at or behind this lock, nor at or behind an earlier one. In a row of 3, 5, 2
            // locked at index 1, only the 2 can be a key. No cat carries two items.
            bool ok = locked.CatType >= 0 && key.CatType >= 0 && !locked.SameCat(key) &&
                      !Contains(inner, key.CatType) && !Contains(excluded, key.CatType) &&
                      (locked.BranchIndex != key.BranchIndex || key.CatIndex > locked.CatIndex) &&
                      !AnySame(p.Locks, locked) && !AnySame(p.Locks, key) && !AnySame(p.Keys, locked) &&
                      !AnySame(p.Keys, key);
            if (!ok) continue;
            // Pushed together, so lock i and key i form a pair.
            p.Locks.push_back(locked);
            p.Keys.push_back(key);
            excluded.insert(excluded.end(), inner.begin(), inner.end());
            placed = true;
        }
        if (!placed) break;
    }
    return p;
}

Placement GenerateItemPositions(const BoardColours& board, int gameMode, int itemNum, const RangeFn& range,
                                const RangeFn& prisonRange) {
    switch (static_cast<GameMode>(gameMode)) {
        case GameMode::Boom:
            return GenerateBombPositions(board, itemNum, range);
        case GameMode::Prison:
            return GeneratePrisonPositions(board, prisonRange, range);
        default:
            return GenerateItemPairPositions(board, itemNum, range);
    }
}

Rules::Puzzle WithPlacement(const Rules::Puzzle& board, int gameMode, const Placement& placement,
                            const std::vector<int>& bombCounts) {
    Mode mode;
    mode.modeIndex = gameMode;
    const bool bombs = static_cast<GameMode>(gameMode) == GameMode::Boom;
    for (const CatSpot& s : placement.Locks) mode.items.emplace_back(s.BranchIndex, s.CatIndex);
    for (const CatSpot& s : placement.Keys) mode.keys.emplace_back(s.BranchIndex, s.CatIndex);
    if (bombs) {
        // One count per bomb: three counts for two bombs are cut to two, and a shorter list is
        // taken whole.
        mode.modeCounts.assign(
            bombCounts.begin(),
            bombCounts.begin() + static_cast<std::ptrdiff_t>(std::min(bombCounts.size(), mode.keys.size())));
    }
    Rules::Puzzle out = board;
    Rules::AddObstacles(out, mode);
    return out;
}

// Tries the full number of items first and then one fewer each time. If 3 are asked for and only 2
// fit, the first draw gives up and the search goes on with 2.
Placement GenerateWinnablePositions(const Rules::Puzzle& board, int gameMode, int itemNum,
                                    const std::vector<int>& bombCounts, const RangeFn& range,
                                    const RangeFn& prisonRange, DrawStats* stats) {
    DrawStats local;
    DrawStats& st = stats ? *stats : local;
    st = {};
    const bool prison = static_cast<GameMode>(gameMode) == GameMode::Prison;
    st.Requested = prison ? 2 : itemNum;
    const BoardColours colours = Rules::BoardColours(board);
    // The prison is one prison and two keys whatever the count says.
    for (int n = prison ? 1 : itemNum; n >= 1; --n) {
        const std::size_t keys = prison ? 2 : static_cast<std::size_t>(n);
        int solved = 0, gaveUp = 0;
        // Solver runs and failed placements have separate budgets, and both start afresh for each
        // n.
        while (solved < MAX_WINNABLE_DRAWS && gaveUp < MAX_WINNABLE_DRAWS) {
            Placement p = GenerateItemPositions(colours, gameMode, n, range, prisonRange);
            if (p.Keys.size() < keys) {
                ++st.GaveUp;
                ++gaveUp;
                // The prison draws its branch afresh; bombs and pairs that found no room for this
                // many will not find it on the next draw either.
                if (prison) continue;
                break;
            }
            // Holds just for the very first attempt of the call, since the counters in st run on
            // across all values of n.
            const bool first = st.Draws == 0 && st.GaveUp == 0;
            ++st.Draws;
            ++solved;
            const Rules::Puzzle puzzle = WithPlacement(board, gameMode, p, bombCounts);
            // The solver works within limits, and an undecided result is rejected like a lost one.
            // Undecided is therefore a part of Rejected.
            const Rules::Verdict verdict = Rules::Solve(puzzle, WINNABLE_CHECK_LIMITS).Outcome;
            if (verdict == Rules::Verdict::Solved) {
                st.FirstWinnable = first;
                st.Placed = static_cast<int>(p.Keys.size());
                return p;
            }
            ++st.Rejected;
            if (verdict == Rules::Verdict::Unknown) ++st.Undecided;
        }
        if (prison) break;
    }
    // Nothing winnable was found, so the board gets no obstacles.
    return {};
}

}  // namespace Velloran::ItemPlacement
