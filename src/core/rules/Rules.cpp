/*
 * Answers questions about moves by reading branch views, without changing them or keeping state
 * between calls. MoveCount joins the giving and receiving checks and sizes the move; IsSplitMove
 * and LegalMoves build on it. IsOutOfMoves bypasses it and applies its own test, which reads
 * neither Blocked nor Frozen.
 */
#include "core/rules/Rules.h"

#include <algorithm>

namespace Velloran::Rules {
namespace {

bool AllOneColour(const BranchView& branch) {
    const auto& cats = branch.Cats;
    // front() is read only while visiting a cat, so an empty branch is harmless here and gives
    // true.
    return std::all_of(cats.begin(), cats.end(), [&](int c) { return c == cats.front(); });
}

bool IsFullOfOneColour(const BranchView& branch) {
    return !branch.IsEmpty() && branch.Count() == branch.Capacity && AllOneColour(branch);
}

}  // namespace

std::vector<int> CatsFromSlots(std::span<const int> slots) {
    std::vector<int> cats;
    for (int c : slots) {
        if (c == EMPTY) break;
        cats.push_back(c);
    }
    return cats;
}

int OuterType(const BranchView& branch) {
    return branch.IsEmpty() ? EMPTY : branch.Cats.back();
}

int MovableRunLength(const BranchView& branch) {
    if (branch.IsEmpty()) return 0;
    const int type = branch.Cats.back();
    int run = 0;
    for (int i = branch.Count() - 1; i >= 0; --i) {
        // With cats 2, 5, 5, 5 and a lock on index 2, index 3 counts and index 2 stops the walk,
        // so the run is 1.
        if (branch.Cats[static_cast<std::size_t>(i)] != type || branch.IsLocked(i)) break;
        ++run;
    }
    return run;
}

bool IsCompleted(const BranchView& branch) {
    return IsFullOfOneColour(branch) && !branch.AnyLocked();
}

bool IsEligibleForReleaseButLocked(const BranchView& branch) {
    return IsFullOfOneColour(branch) && branch.AnyLocked();
}

bool CanGive(const BranchView& branch) {
    // Frozen is not tested here; MoveCount refuses a frozen source itself.
    return !branch.Blocked && !IsCompleted(branch) && MovableRunLength(branch) > 0;
}

bool CanReceive(const BranchView& branch, int type) {
    if (branch.Blocked || branch.Frozen || IsCompleted(branch)) return false;
    if (branch.EmptySpace() <= 0) return false;
    return branch.IsEmpty() || OuterType(branch) == type;
}

int MoveCount(const BranchView& from, const BranchView& to) {
    // A branch is recognised as itself by address, so pass the same view object, not a copy.
    if (&from == &to || !CanGive(from) || from.Frozen) return 0;
    if (!CanReceive(to, OuterType(from))) return 0;
    // Both values are at least 1 here. A run of 3 onto 2 free slots gives 2, a split move.
    return std::min(MovableRunLength(from), to.EmptySpace());
}

bool IsSplitMove(const BranchView& from, const BranchView& to) {
    const int n = MoveCount(from, to);
    return n > 0 && n < MovableRunLength(from);
}

std::vector<Move> LegalMoves(std::span<const BranchView> board) {
    std::vector<Move> moves;
    for (std::size_t i = 0; i < board.size(); ++i) {
        for (std::size_t j = 0; j < board.size(); ++j) {
            if (i == j) continue;
            const int n = MoveCount(board[i], board[j]);
            if (n > 0) moves.push_back({static_cast<int>(i), static_cast<int>(j), n});
        }
    }
    return moves;
}

bool IsOutOfMoves(std::span<const BranchView> board) {
    for (std::size_t i = 0; i < board.size(); ++i) {
        const BranchView& from = board[i];
        if (from.IsEmpty()) return false;
        const int run = MovableRunLength(from);
        // Without this skip, a run of 0 would fit even a full branch of the same outer type and
        // hide a stuck board.
        if (run == 0) continue;
        const int type = OuterType(from);
        for (std::size_t j = 0; j < board.size(); ++j) {
            if (j == i) continue;
            const BranchView& to = board[j];
            if (to.IsEmpty()) return false;
            if (OuterType(to) == type && to.EmptySpace() >= run) return false;
        }
    }
    return true;
}

}  // namespace Velloran::Rules
