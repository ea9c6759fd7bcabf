/*
 * Checks the move rules on small boards written out as tables. A test Branch describes one branch,
 * View and Views turn it into the form the rules take, and the expected answers stand beside each
 * board. Cats are listed from the inner end to the outer end, and moves take them from the outer
 * end. The later tests go from single branches to pairs and then to whole boards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/rules/Rules.h"

namespace Velloran::Rules {
namespace {

struct Branch {
    std::vector<int> Cats;
    // Bit i locks the cat at index i, counted from the inner end: in a row of three, 0b100 locks
    // the outer cat and 0b001 the innermost.
    std::uint32_t Locked = 0;
    // Stops moves both onto and off the branch, as the two prison rows of the move table show.
    bool Blocked = false;
    bool Frozen = false;
    int Capacity = 4;
    // The view takes capacity before the two flags, unlike the field order above, so the order
    // here matters.
    BranchView View() const { return {Cats, Locked, Capacity, Blocked, Frozen}; }
};

std::vector<BranchView> Views(const std::vector<Branch>& board) {
    std::vector<BranchView> v;
    for (const auto& b : board) v.push_back(b.View());
    return v;
}

TEST(RulesTest, CatsFromSlotsStopsAtTheFirstGap) {
    EXPECT_EQ(CatsFromSlots(std::vector<int>{3, 3, -1, 5}), (std::vector<int>{3, 3}));
    // A gap in the first slot hides whatever follows it, so the result is empty even with three
    // cats behind the gap.
    EXPECT_TRUE(CatsFromSlots(std::vector<int>{-1, 2, 2, 2}).empty());
    EXPECT_EQ(CatsFromSlots(std::vector<int>{0, 1, 2, 3}), (std::vector<int>{0, 1, 2, 3}));
}

TEST(RulesTest, RunQueries) {
    struct Case {
        const char* Name;
        Branch B;
        int Run;
        bool Completed;
        bool WaitsForLock;
    };
    const Case cases[] = {
        {"empty", {{}}, 0, false, false},
        {"outer run of three", {{1, 2, 2, 2}}, 3, false, false},
        {"lock cuts the run", {{2, 2, 2}, 0b010}, 1, false, false},
        {"locked outer cat gives nothing", {{2, 2, 2}, 0b100}, 0, false, false},
        {"full of one colour", {{5, 5, 5, 5}}, 4, true, false},
        {"full of one colour with a caged cat", {{5, 5, 5, 5}, 0b0001}, 3, false, true},
        {"full of two colours", {{5, 5, 4, 5}}, 1, false, false},
        {"one colour but not full", {{5, 5, 5}}, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The run is the unlocked stretch of one colour at the outer end. For {2, 2, 2} with mask
        // 0b010 it stops at the middle cat and is 1.
        EXPECT_EQ(MovableRunLength(c.B.View()), c.Run);
        EXPECT_EQ(IsCompleted(c.B.View()), c.Completed);
        EXPECT_EQ(IsEligibleForReleaseButLocked(c.B.View()), c.WaitsForLock);
        // Locks play no part here: the outermost cat's colour is reported even when that cat is
        // locked.
        EXPECT_EQ(OuterType(c.B.View()), c.B.Cats.empty() ? EMPTY : c.B.Cats.back());
    }
}

TEST(RulesTest, MoveCountTakesAsManyAsFit) {
    struct Case {
        const char* Name;
        Branch From;
        Branch To;
        int Count;
        // True when some of the run moves but not all of it.
        bool Split;
    };
    const Case cases[] = {
        {"onto an empty branch", {{1, 2, 2}}, {{}}, 2, false},
        {"onto the same colour", {{1, 2}}, {{0, 2}}, 1, false},
        {"three onto two free slots splits the run", {{1, 2, 2, 2}}, {{0, 2}}, 2, true},
        {"other colour", {{1, 2}}, {{2, 1}}, 0, false},
        {"full target", {{2}}, {{0, 1, 1, 2}}, 0, false},
        {"prison on the target", {{2}}, {{}, 0, true}, 0, false},
        {"prison on the source", {{2}, 0, true}, {{}}, 0, false},
        {"frozen target", {{2}}, {{2, 2}, 0, false, true}, 0, false},
        {"locked outer cat", {{2, 2}, 0b10}, {{}}, 0, false},
        {"lock inside the run moves only the free part", {{2, 2, 2}, 0b001}, {{}}, 2, false},
        {"a completed branch is not picked up", {{3, 3, 3, 3}}, {{}}, 0, false},
        {"empty source", {{}}, {{}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The count is the smaller of run and free slots when the colours allow the move. {1, 2,
        // 2, 2} onto {0, 2} has a run of 3 and 4 - 2 = 2 free slots, so 2 cats move and the run is
        // split.
        EXPECT_EQ(MoveCount(c.From.View(), c.To.View()), c.Count);
        EXPECT_EQ(IsSplitMove(c.From.View(), c.To.View()), c.Split);
    }
}

TEST(RulesTest, LegalMovesListsEveryPair) {
    const std::vector<Branch> board = {{{0, 1}}, {{1}}, {{}}};
    const auto views = Views(board);
    const auto moves = LegalMoves(views);
    // Each entry is source, target, count, ordered by source and then by target. Shifting the lone
    // cat of branch 1 to the empty branch is listed too, although it gains nothing.
    const std::vector<Move> expected = {{0, 1, 1}, {0, 2, 1}, {1, 0, 1}, {1, 2, 1}};
    EXPECT_EQ(moves, expected);
}

TEST(RulesTest, OutOfMoves) {
    struct Case {
        const char* Name;
        std::vector<Branch> Board;
        bool Stuck;
    };
    // A board counts as stuck unless a whole run fits somewhere. In the split row, the run of
    // three 1s meets a single free slot on {0, 0, 1}, so that move does not save the board.
    const Case cases[] = {
        {"an empty branch is never stuck", {{{0, 1, 0, 1}}, {{1, 0, 1, 0}}, {{}}}, false},
        {"a whole run fits", {{{0, 1, 0, 1}}, {{1, 0, 1}}, {{0, 1, 0, 0}}}, false},
        {"only a split move is possible", {{{0, 1, 1, 1}}, {{0, 0, 1}}, {{1, 0, 0, 0}}}, true},
        {"colours do not match", {{{0, 1, 0, 1}}, {{1, 0, 1, 0}}, {{2, 2, 2}}}, true},
        {"a locked outer cat gives nothing", {{{0, 1, 0, 0}, 0b1000}, {{1, 1, 0}}}, true},
        // The receiving branch's prison is not looked at: a fitting run counts as a way out.
        {"a prison on the receiver is not considered", {{{1, 0, 1, 0}}, {{0, 1, 0}, 0, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto views = Views(c.Board);
        EXPECT_EQ(IsOutOfMoves(views), c.Stuck);
    }
}

// Being out of moves and having a legal move are separate questions. The same board is reported as
// stuck, yet MoveCount still lets one of the three cats go across, so neither result can stand in
// for the other.
TEST(RulesTest, OutOfMovesDoesNotForbidTheSplitMove) {
    const std::vector<Branch> board = {{{0, 1, 1, 1}}, {{0, 0, 1}}, {{1, 0, 0, 0}}};
    const auto views = Views(board);
    ASSERT_TRUE(IsOutOfMoves(views));
    EXPECT_EQ(MoveCount(views[0], views[1]), 1);
}

}  // namespace
}  // namespace Velloran::Rules
