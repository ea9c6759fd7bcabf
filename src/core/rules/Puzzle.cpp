/*
 * Answers questions about a puzzle and connects it to the packed board that plays the moves. Step
 * checks the puzzle, encodes it, lets StepBoard resolve the move and decodes the result.
 * CheckPuzzle keeps the puzzle within the sizes the packed form can hold, so it has to run before
 * encoding. PuzzleViews offers the same branches to the rule functions without packing them.
 */
#include "core/rules/Puzzle.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/rules/PuzzleBoard.h"

namespace Velloran::Rules {

int Puzzle::CatCount() const {
    int n = 0;
    for (const auto& b : Branches) n += static_cast<int>(b.Cats.size());
    return n;
}

bool Puzzle::HasBombs() const {
    for (const auto& b : Branches) {
        for (const auto& c : b.Cats) {
            if (c.Role == ItemRole::Bomb) return true;
        }
    }
    return false;
}

// A prison counts as a lock even when no cat carries one; keys alone do not count.
bool Puzzle::HasLocks() const {
    for (const auto& b : Branches) {
        if (b.PrisonGroup >= 0) return true;
        for (const auto& c : b.Cats) {
            if (c.Role == ItemRole::Lock) return true;
        }
    }
    return false;
}

std::vector<std::vector<int>> BoardColours(const Puzzle& puzzle) {
    std::vector<std::vector<int>> out;
    out.reserve(puzzle.Branches.size());
    for (const auto& b : puzzle.Branches) {
        std::vector<int> row;
        row.reserve(b.Cats.size());
        for (const auto& c : b.Cats) row.push_back(c.Colour);
        out.push_back(std::move(row));
    }
    return out;
}

Puzzle PuzzleFromColours(const std::vector<std::vector<int>>& colours, int capacity, PlayRule rule) {
    Puzzle puzzle;
    puzzle.Capacity = capacity;
    puzzle.Rule = rule;
    puzzle.Branches.reserve(colours.size());
    for (const auto& row : colours) {
        PuzzleBranch branch;
        branch.Cats.reserve(row.size());
        // Only the colour is given, so role and tag keep their defaults and the cat carries no
        // item.
        for (int c : row) branch.Cats.push_back({c});
        puzzle.Branches.push_back(std::move(branch));
    }
    return puzzle;
}

// The colour rows are complete before any view is made, because each view's Cats points into its
// row; resizing a row later would leave that view dangling.
PuzzleViews::PuzzleViews(const Puzzle& puzzle) : _colours(BoardColours(puzzle)) {
    _views.reserve(puzzle.Branches.size());
    for (std::size_t b = 0; b < puzzle.Branches.size(); ++b) {
        const auto& branch = puzzle.Branches[b];
        BranchView view;
        view.Cats = _colours[b];
        view.Capacity = puzzle.Capacity;
        view.Blocked = branch.PrisonGroup >= 0;
        view.Frozen = branch.Frozen;
        // Bit s stands for slot s: locks in slots 0 and 2 give mask 5. The bound of 32 keeps the
        // shift within an unsigned int.
        for (std::size_t s = 0; s < branch.Cats.size() && s < 32; ++s) {
            if (branch.Cats[s].Role == ItemRole::Lock) view.LockedMask |= 1u << s;
        }
        _views.push_back(view);
    }
}

StepOutcome Step(Puzzle& puzzle, int from, int to) {
    // An unusable puzzle gives the same answer as an illegal move: Legal is false and the puzzle
    // is untouched.
    if (!CheckPuzzle(puzzle).empty()) return {};
    detail::ItemTable items;
    detail::Board board = detail::Encode(puzzle, items);
    // The table was just filled from the current counts, so this is move 1 since encoding. A bomb
    // at 1 loses now, and Decode takes the same 1 off, turning a 5 into a 4.
    StepOutcome out = detail::StepBoard(board, items, from, to, 1);
    if (out.Legal) puzzle = detail::Decode(board, items, 1);
    return out;
}

bool IsWon(const Puzzle& puzzle) {
    // A board without branches also counts as won here; CheckPuzzle refuses one before Step plays
    // it.
    return std::all_of(puzzle.Branches.begin(), puzzle.Branches.end(),
                       [](const PuzzleBranch& b) { return b.Cats.empty() || b.Frozen; });
}

std::string CheckPuzzle(const Puzzle& puzzle) {
    if (puzzle.Capacity < 2 || puzzle.Capacity > detail::MAX_SLOTS) {
        return "branch capacity " + std::to_string(puzzle.Capacity) + " is outside 2.." +
               std::to_string(detail::MAX_SLOTS);
    }
    if (puzzle.Branches.empty()) return "the board has no branches";
    if (puzzle.Branches.size() > static_cast<std::size_t>(detail::MAX_BRANCHES)) {
        return std::to_string(puzzle.Branches.size()) + " branches, more than " +
               std::to_string(detail::MAX_BRANCHES);
    }
    // Cats with the same role and tag share one code, so three bombs at 20 use a single entry.
    // Bombs with different counts need one each.
    std::set<std::pair<int, int>> codes;
    for (std::size_t b = 0; b < puzzle.Branches.size(); ++b) {
        const auto& branch = puzzle.Branches[b];
        if (branch.Cats.size() > static_cast<std::size_t>(puzzle.Capacity)) {
            return "branch " + std::to_string(b) + " holds more cats than its capacity";
        }
        // Negative groups mean no prison and pass. Prisons live in the branch flags and take no
        // item code.
        if (branch.PrisonGroup >= detail::MAX_GROUPS) return "prison group out of range";
        for (const auto& c : branch.Cats) {
            if (c.Colour < 0 || c.Colour > 8) {
                return "branch " + std::to_string(b) + " has a cat of colour " + std::to_string(c.Colour);
            }
            if (c.Role == ItemRole::None) continue;
            if ((c.Role == ItemRole::Lock || c.Role == ItemRole::Key) &&
                (c.Tag < 0 || c.Tag >= detail::MAX_GROUPS)) {
                return "lock group out of range";
            }
            codes.insert({static_cast<int>(c.Role), c.Tag});
        }
    }
    if (codes.size() > static_cast<std::size_t>(detail::MAX_ITEM_CODES)) return "more than 15 distinct items";
    return {};
}

}  // namespace Velloran::Rules
