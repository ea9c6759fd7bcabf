#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rules/Puzzle.h"
#include "data/LevelData.h"

// The compact board the solver searches over and Step() plays on. Not for game code: use Puzzle.
namespace Velloran::Rules::detail {

inline constexpr int MAX_BRANCHES = 20;
inline constexpr int MAX_SLOTS = 8;
inline constexpr int MAX_ITEM_CODES = 15;
inline constexpr int MAX_GROUPS = 15;

// Every board a level file may hold, with the add-branch booster's branch, fits: a lock/key pair
// takes two item codes, a prison one (its keys share it), a bomb at most one.
static_assert(MAX_SLOTS >= LevelLimits::MAX_CAPACITY);
static_assert(MAX_BRANCHES >= LevelLimits::MAX_BRANCHES + 1);
static_assert(MAX_ITEM_CODES >= 2 * LevelLimits::MAX_OBSTACLES);
static_assert(MAX_GROUPS >= LevelLimits::MAX_OBSTACLES);

// A cell is (colour + 1) in the low four bits and an item code in the high four; 0 is an empty slot.
inline int CellColour(std::uint8_t cell) {
    return (cell & 0x0F) - 1;
}
inline int CellCode(std::uint8_t cell) {
    return cell >> 4;
}
inline std::uint8_t MakeCell(int colour, int code) {
    return static_cast<std::uint8_t>((colour + 1) | (code << 4));
}

// Branch flags: a prison's group + 1 in the low four bits, FROZEN_FLAG when marked (challenge play).
inline constexpr std::uint8_t FROZEN_FLAG = 0x80;
inline int FlagPrison(std::uint8_t flags) {
    return (flags & 0x0F) - 1;
}

struct ItemCode {
    ItemRole Role = ItemRole::None;
    int Tag = 0;
};

// The items of one puzzle, numbered 1..15 so that a cell can carry one. Items that play the same
// part (the two keys of one prison) share a code, which makes such positions one state.
struct ItemTable {
    std::vector<ItemCode> Codes;  // Codes[code - 1]
    std::vector<int> LockGroups;  // groups that have a lock on a cat or a prison

    const ItemCode& At(int code) const { return Codes[static_cast<std::size_t>(code - 1)]; }
    // 0 when there is no room for another code.
    int CodeFor(ItemRole role, int tag);
};

struct Board {
    int NumBranches = 0;
    int Capacity = 4;
    PlayRule Rule = PlayRule::Normal;
    std::array<std::array<std::uint8_t, MAX_SLOTS>, MAX_BRANCHES> Cells{};
    std::array<std::uint8_t, MAX_BRANCHES> Count{};
    std::array<std::uint8_t, MAX_BRANCHES> Flags{};
};

// A rule view of branch `b`; `colours` must hold MAX_SLOTS entries and outlive the view.
BranchView ViewOf(const Board& board, const ItemTable& items, int b, int* colours);

// Converts a checked puzzle (CheckPuzzle is empty). Bomb tags become the codes' moves left.
Board Encode(const Puzzle& puzzle, ItemTable& items);
// Back to a puzzle; bombs have `movesMade` fewer moves left.
Puzzle Decode(const Board& board, const ItemTable& items, int movesMade);

// Step() on the compact board. `movesAfter` is the number of moves made since Encode(), this one
// included: a bomb whose code says n moves is lost when movesAfter reaches n.
StepOutcome StepBoard(Board& board, const ItemTable& items, int from, int to, int movesAfter);

// Resolves lock groups whose keys are all used (a snapshot taken while a key was in flight) and the
// branches waiting for them. Returns the number of branches released.
int ResolveLocks(Board& board, const ItemTable& items);

bool IsWonBoard(const Board& board);

// A completed branch that was never released can never leave: the position is lost for good.
bool HasStrandedBranch(const Board& board, const ItemTable& items);

}  // namespace Velloran::Rules::detail
