/*
 * Plays moves on a compact board whose cells hold a colour and an item code, with prison and
 * frozen marks in a flag byte per branch. Encode fills an ItemTable with the role and tag behind
 * each code, and the moves only read it. Bombs are therefore not counted down on the board:
 * callers pass the moves made since encoding, to be compared with the stored count. StepBoard
 * moves the cats, releases a completed target, tests the bombs and then has ResolveLocks open
 * groups until nothing more changes.
 */
#include "core/rules/PuzzleBoard.h"

#include <algorithm>

namespace Velloran::Rules::detail {
namespace {

bool IsRole(const ItemTable& items, std::uint8_t cell, ItemRole role) {
    // Code 0 means no item and has no table entry, so it is ruled out before the lookup.
    const int code = CellCode(cell);
    return code != 0 && items.At(code).Role == role;
}

// Used keys are wiped from their cells, so a group with no key left here has had them all used. A
// group that never had a key looks the same and opens at the first chance.
bool KeyOfGroupOnBoard(const Board& board, const ItemTable& items, int group) {
    for (int b = 0; b < board.NumBranches; ++b) {
        for (int s = 0; s < board.Count[b]; ++s) {
            const int code = CellCode(board.Cells[b][s]);
            if (code != 0 && items.At(code).Role == ItemRole::Key && items.At(code).Tag == group) return true;
        }
    }
    return false;
}

// Removes the group's locks from cats and branches; true if any was there.
bool OpenGroup(Board& board, const ItemTable& items, int group) {
    bool any = false;
    for (int b = 0; b < board.NumBranches; ++b) {
        if (FlagPrison(board.Flags[b]) == group) {
            // The low four bits hold the group plus one, so clearing them removes the prison and
            // leaves the upper bits alone.
            board.Flags[b] = static_cast<std::uint8_t>(board.Flags[b] & ~0x0F);
            any = true;
        }
        for (int s = 0; s < board.Count[b]; ++s) {
            auto& cell = board.Cells[b][s];
            const int code = CellCode(cell);
            if (code != 0 && items.At(code).Role == ItemRole::Lock && items.At(code).Tag == group) {
                cell = MakeCell(CellColour(cell), 0);
                any = true;
            }
        }
    }
    return any;
}

// The branch's cats cheer: keys are used and bombs defused; in normal play the cats leave, in
// challenge play they stay on the frozen branch.
void ReleaseBranch(Board& board, const ItemTable& items, int b) {
    for (int s = 0; s < board.Count[b]; ++s) {
        auto& cell = board.Cells[b][s];
        if (IsRole(items, cell, ItemRole::Key) || IsRole(items, cell, ItemRole::Bomb)) {
            cell = MakeCell(CellColour(cell), 0);
        }
    }
    if (board.Rule == PlayRule::Normal) {
        // The slots are zeroed along with the count, just as StepBoard clears each slot it
        // empties.
        board.Cells[b].fill(0);
        board.Count[b] = 0;
    } else {
        board.Flags[b] |= FROZEN_FLAG;
    }
}

// Frozen branches are left out, so a branch that has been completed in challenge play is not
// released a second time.
bool Completed(const Board& board, const ItemTable& items, int b) {
    int colours[MAX_SLOTS];
    return (board.Flags[b] & FROZEN_FLAG) == 0 && IsCompleted(ViewOf(board, items, b, colours));
}

}  // namespace

// A code is the table index plus one: the first distinct item gets 1, and asking for it again
// returns 1. A full table gives 0, the same as no item; Step avoids that by running CheckPuzzle
// first.
int ItemTable::CodeFor(ItemRole role, int tag) {
    for (std::size_t i = 0; i < Codes.size(); ++i) {
        if (Codes[i].Role == role && Codes[i].Tag == tag) return static_cast<int>(i) + 1;
    }
    if (Codes.size() >= MAX_ITEM_CODES) return 0;
    Codes.push_back({role, tag});
    return static_cast<int>(Codes.size());
}

// The view points into `colours`, so the caller supplies room for MAX_SLOTS values, keeps it alive
// while the view is used, and gives two views separate buffers.
BranchView ViewOf(const Board& board, const ItemTable& items, int b, int* colours) {
    BranchView view;
    const int n = board.Count[b];
    for (int s = 0; s < n; ++s) {
        const std::uint8_t cell = board.Cells[b][s];
        colours[s] = CellColour(cell);
        if (IsRole(items, cell, ItemRole::Lock)) view.LockedMask |= 1u << s;
    }
    view.Cats = std::span<const int>(colours, static_cast<std::size_t>(n));
    view.Capacity = board.Capacity;
    view.Blocked = FlagPrison(board.Flags[b]) >= 0;
    view.Frozen = (board.Flags[b] & FROZEN_FLAG) != 0;
    return view;
}

// Counts and indexes are not checked here, so the puzzle must already fit the board's limits.
Board Encode(const Puzzle& puzzle, ItemTable& items) {
    Board board;
    board.NumBranches = static_cast<int>(puzzle.Branches.size());
    board.Capacity = puzzle.Capacity;
    board.Rule = puzzle.Rule;
    for (int b = 0; b < board.NumBranches; ++b) {
        const auto& branch = puzzle.Branches[static_cast<std::size_t>(b)];
        board.Count[b] = static_cast<std::uint8_t>(branch.Cats.size());
        for (std::size_t s = 0; s < branch.Cats.size(); ++s) {
            const PuzzleCat& cat = branch.Cats[s];
            const int code = cat.Role == ItemRole::None ? 0 : items.CodeFor(cat.Role, cat.Tag);
            board.Cells[b][s] = MakeCell(cat.Colour, code);
            if (cat.Role == ItemRole::Lock) items.LockGroups.push_back(cat.Tag);
        }
        std::uint8_t flags = branch.Frozen ? FROZEN_FLAG : 0;
        if (branch.PrisonGroup >= 0) {
            // Stored plus one so that 0 can mean no prison: group 0 becomes 1.
            flags |= static_cast<std::uint8_t>(branch.PrisonGroup + 1);
            items.LockGroups.push_back(branch.PrisonGroup);
        }
        board.Flags[b] = flags;
    }
    // Sorting brings equal groups together for unique, so ResolveLocks visits each group once per
    // pass.
    std::sort(items.LockGroups.begin(), items.LockGroups.end());
    items.LockGroups.erase(std::unique(items.LockGroups.begin(), items.LockGroups.end()),
                           items.LockGroups.end());
    return board;
}

Puzzle Decode(const Board& board, const ItemTable& items, int movesMade) {
    Puzzle puzzle;
    puzzle.Capacity = board.Capacity;
    puzzle.Rule = board.Rule;
    puzzle.Branches.resize(static_cast<std::size_t>(board.NumBranches));
    for (int b = 0; b < board.NumBranches; ++b) {
        auto& branch = puzzle.Branches[static_cast<std::size_t>(b)];
        branch.PrisonGroup = FlagPrison(board.Flags[b]);
        branch.Frozen = (board.Flags[b] & FROZEN_FLAG) != 0;
        for (int s = 0; s < board.Count[b]; ++s) {
            const std::uint8_t cell = board.Cells[b][s];
            PuzzleCat cat;
            cat.Colour = CellColour(cell);
            if (const int code = CellCode(cell); code != 0) {
                cat.Role = items.At(code).Role;
                // The table keeps a bomb's count from the time of encoding, so the moves since
                // then come off here: 20 after 3 moves reads 17. Lock and key tags are group
                // numbers and stay as they are.
                cat.Tag = items.At(code).Tag - (cat.Role == ItemRole::Bomb ? movesMade : 0);
            }
            branch.Cats.push_back(cat);
        }
    }
    return puzzle;
}

int ResolveLocks(Board& board, const ItemTable& items) {
    int released = 0;
    if (items.LockGroups.empty()) return 0;
    // Each further pass needs a group that opened in this one, and opened groups never close, so
    // the loop ends.
    for (;;) {
        // Branches waiting for a lock are noted before any lock opens: a prison that opens on a full
        // branch leaves it stranded, and only a waiting branch is released when its locks go.
        std::array<bool, MAX_BRANCHES> waiting{};
        for (int b = 0; b < board.NumBranches; ++b) {
            int colours[MAX_SLOTS];
            const BranchView view = ViewOf(board, items, b, colours);
            waiting[static_cast<std::size_t>(b)] = !view.Frozen && IsEligibleForReleaseButLocked(view);
        }
        bool opened = false;
        for (int group : items.LockGroups) {
            // OpenGroup is true only when it removed something, so a group opened earlier does not
            // keep the loop going.
            if (!KeyOfGroupOnBoard(board, items, group) && OpenGroup(board, items, group)) opened = true;
        }
        if (!opened) return released;
        for (int b = 0; b < board.NumBranches; ++b) {
            // A waiting branch may still be held by another group, so completion is tested again.
            // Releasing it can use up keys, which the next pass picks up.
            if (waiting[static_cast<std::size_t>(b)] && Completed(board, items, b)) {
                ReleaseBranch(board, items, b);
                ++released;
            }
        }
    }
}

// `movesAfter` counts the moves since encoding, this one included. An illegal move returns before
// anything on the board changes.
StepOutcome StepBoard(Board& board, const ItemTable& items, int from, int to, int movesAfter) {
    StepOutcome out;
    if (from < 0 || to < 0 || from >= board.NumBranches || to >= board.NumBranches || from == to) return out;
    int fromColours[MAX_SLOTS];
    int toColours[MAX_SLOTS];
    const int n = MoveCount(ViewOf(board, items, from, fromColours), ViewOf(board, items, to, toColours));
    if (n == 0) return out;
    out.Legal = true;
    out.Made = {from, to, n};
    // Cats leave from the outer end one at a time, so items arrive in reverse order. With room for
    // both, moving from 1,2,2 onto 2 leaves 1 and 2,2,2.
    for (int i = 0; i < n; ++i) {
        const int src = --board.Count[from];
        board.Cells[to][board.Count[to]++] = board.Cells[from][src];
        board.Cells[from][src] = 0;
    }
    // The release comes before the bomb test, so a bomb on the branch just completed is defused
    // even on its last count.
    if (Completed(board, items, to)) {
        ReleaseBranch(board, items, to);
        ++out.BranchesReleased;
    }
    for (int b = 0; b < board.NumBranches && !out.Lost; ++b) {
        for (int s = 0; s < board.Count[b]; ++s) {
            const int code = CellCode(board.Cells[b][s]);
            // A bomb encoded at 20 loses on the 20th move, when `movesAfter` reaches 20.
            if (code != 0 && items.At(code).Role == ItemRole::Bomb && items.At(code).Tag <= movesAfter) {
                out.Lost = true;
                break;
            }
        }
    }
    out.BranchesReleased += ResolveLocks(board, items);
    // Locks are resolved even after a loss, but a lost board is never reported as won.
    out.Won = !out.Lost && IsWonBoard(board);
    return out;
}

bool IsWonBoard(const Board& board) {
    for (int b = 0; b < board.NumBranches; ++b) {
        if (board.Count[b] != 0 && (board.Flags[b] & FROZEN_FLAG) == 0) return false;
    }
    return true;
}

// StepBoard releases only the move's target and branches that were waiting for a lock. A full,
// completed branch still standing unfrozen was passed over by both, as when a prison opens on it.
bool HasStrandedBranch(const Board& board, const ItemTable& items) {
    for (int b = 0; b < board.NumBranches; ++b) {
        if (board.Count[b] == board.Capacity && Completed(board, items, b)) return true;
    }
    return false;
}

}  // namespace Velloran::Rules::detail
