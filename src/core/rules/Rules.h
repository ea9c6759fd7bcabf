#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The move rules of the game, once, as pure functions over the colours of a branch. The board
// objects, the move controller, the dead-end check, the solver, the level generator and the
// autoplayer all call these, so a rule changed here changes everywhere.
//
// A branch is seen as its cats from slot 0 (at the screen edge, the innermost cat) to the outer cat,
// each a CatType value 0..8, plus one lock flag per cat (a cage, ice or sleep holds that cat) and two
// branch flags. Nothing here knows about scene objects, items or animation.
namespace Velloran::Rules {

inline constexpr int EMPTY = -1;  // an empty slot, or the type of an empty branch
inline constexpr int MAX_CAPACITY = 32;

// One branch as the rules see it. `Cats` has no gaps and no -1 entries (see CatsFromSlots).
struct BranchView {
    std::span<const int> Cats;
    // Bit i set: cat i is locked (it cannot move and cuts a run there).
    std::uint32_t LockedMask = 0;
    int Capacity = 4;
    // A prison hangs on the branch: it neither gives nor takes cats, and taps on it are refused.
    bool Blocked = false;
    // Pre-marked or marked for release (challenge play) or releasing: it takes no cats.
    bool Frozen = false;

    int Count() const { return static_cast<int>(Cats.size()); }
    int EmptySpace() const { return Capacity - Count(); }
    bool IsEmpty() const { return Cats.empty(); }
    bool IsLocked(int index) const { return index < 32 && ((LockedMask >> index) & 1u) != 0; }
    bool AnyLocked() const { return LockedMask != 0; }
};

// A move as the controller makes it: `Count` outer cats of branch `From` onto branch `To`.
struct Move {
    int From = -1;
    int To = -1;
    int Count = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// The cats a level record puts on a branch: reading stops at the first -1, so cats after a gap are
// ignored and a branch whose first entry is -1 is empty.
std::vector<int> CatsFromSlots(std::span<const int> slots);

// Type of the outer cat, EMPTY for an empty branch.
int OuterType(const BranchView& branch);

// Length of the movable outer run: walking inwards from the outer cat, the cats of the outer cat's
// type that are not locked, stopping at the first cat of another type or the first locked cat.
// 0 for an empty branch and when the outer cat itself is locked.
int MovableRunLength(const BranchView& branch);

// Full, every cat of one colour and none locked: the branch is released (normal play) or marked to
// wait for the rest of the board (challenge play).
bool IsCompleted(const BranchView& branch);

// Full and of one colour, but at least one cat is locked: the branch waits for its locks.
bool IsEligibleForReleaseButLocked(const BranchView& branch);

// The branch may be picked up: not empty, not completed, not behind a prison, and its outer cat is
// free. (Cats still in flight are the controller's business, not the rules'.)
bool CanGive(const BranchView& branch);

// The branch may take cats of `type`: not behind a prison, not frozen or completed, with room, and
// either empty or with an outer cat of that type.
bool CanReceive(const BranchView& branch, int type);

// How many cats a move from `from` onto `to` carries: as many of the movable run as fit, so a move
// may split a run. 0 when the move is not legal.
int MoveCount(const BranchView& from, const BranchView& to);

// The move is legal but leaves part of the run behind.
bool IsSplitMove(const BranchView& from, const BranchView& to);

// Every legal move of the board, sources and targets in index order.
std::vector<Move> LegalMoves(std::span<const BranchView> board);

// The dead-end test after a move: a board is stuck when no whole movable run fits anywhere. An empty
// branch anywhere means not stuck; a move that could take only part of a run does not count; a
// branch whose outer cat is locked gives nothing; locks and prisons on the receiving branch are not
// considered. Being stuck never ends a level, it only brings a hint or the retry offer.
bool IsOutOfMoves(std::span<const BranchView> board);

}  // namespace Velloran::Rules
