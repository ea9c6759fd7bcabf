/*
 * Checks Step, which plays one move, and Solve, which searches for a whole solution, on small
 * boards. Board lays out the colours, Carry hangs keys, locks and bombs on single cats, and Cases
 * pairs boards with expected verdicts that two tests run under different limits. Solutions with
 * moves are replayed through Step and have to win exactly at the last move. A plain breadth-first
 * search gives a second opinion on one board, and generated level records check which boards the
 * solver accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/rules/LevelPuzzle.h"
#include "core/rules/Puzzle.h"
#include "core/rules/Solver.h"
#include "data/LevelData.h"

namespace Velloran::Rules {
namespace {

// A plain board: colours per branch, inner cat first.
Puzzle Board(const std::vector<std::vector<int>>& rows, int capacity, PlayRule rule = PlayRule::Normal) {
    Puzzle p;
    p.Capacity = capacity;
    p.Rule = rule;
    for (const auto& row : rows) {
        PuzzleBranch b;
        // The braces set just the colour; role and tag keep their defaults until Carry changes
        // them. Nothing compares the row with the capacity, and the test of invalid boards needs
        // that to build an overfull branch.
        for (int c : row) b.Cats.push_back({c});
        p.Branches.push_back(b);
    }
    return p;
}

PuzzleCat& CatAt(Puzzle& p, int branch, int cat) {
    return p.Branches[static_cast<std::size_t>(branch)].Cats[static_cast<std::size_t>(cat)];
}

void Carry(Puzzle& p, int branch, int cat, ItemRole role, int tag) {
    // A cat holds one role, so a second call for the same cat replaces the first. The tag depends
    // on the role: for keys and locks it is the group that pairs them, for a bomb the moves it has
    // left.
    CatAt(p, branch, cat).Role = role;
    CatAt(p, branch, cat).Tag = tag;
}

// Plays a solution with Step(): every move must be legal and move the stated cats, the last one wins.
void ExpectSolutionPlays(Puzzle p, const std::vector<Move>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const auto out = Step(p, moves[i].From, moves[i].To);
        ASSERT_TRUE(out.Legal) << "move " << i;
        EXPECT_EQ(out.Made.Count, moves[i].Count) << "move " << i;
        EXPECT_FALSE(out.Lost) << "move " << i;
        EXPECT_EQ(out.Won, i + 1 == moves.size()) << "move " << i;
    }
}

std::string Text(const Puzzle& p) {
    std::vector<std::string> rows;
    for (const auto& b : p.Branches) {
        std::string r = std::to_string(b.PrisonGroup) + (b.Frozen ? "F" : "");
        for (const auto& c : b.Cats)
            r += "," + std::to_string(c.Colour) + "/" + std::to_string(static_cast<int>(c.Role));
        rows.push_back(r);
    }
    // Sorting drops the order of the branches, so {{0}, {1}} and {{1}, {0}} give the same text and
    // count as one state. Tags are not in the text, so this suits boards without items, like the
    // one it is used on.
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows) out += r + "|";
    return out;
}

// An independent, slow breadth-first search that refuses split moves.
bool SolvableWithoutSplitting(const Puzzle& start) {
    // A state enters the set when it is queued, not when it is taken out, so no text is queued
    // twice and the search ends. A win is noticed on a child after a move, so the start must not
    // be won already.
    std::set<std::string> seen{Text(start)};
    std::deque<Puzzle> open{start};
    while (!open.empty()) {
        // A copy, because pop_front destroys the element a reference would point to.
        const Puzzle p = open.front();
        open.pop_front();
        const PuzzleViews views(p);
        for (const Move& m : LegalMoves(views.Views())) {
            if (IsSplitMove(views.Views()[static_cast<std::size_t>(m.From)],
                            views.Views()[static_cast<std::size_t>(m.To)])) {
                continue;
            }
            Puzzle child = p;
            const auto out = Step(child, m.From, m.To);
            if (out.Won) return true;
            if (!out.Lost && seen.insert(Text(child)).second) open.push_back(child);
        }
    }
    return false;
}

struct Case {
    const char* Name;
    Puzzle P;
    Verdict Expected;
    int ShortestLength = -1;  // checked when the solver reports a shortest solution
};

Puzzle WithPrison() {
    // Without the prison: 0 -> 2, 1 -> 0 completes the Bs, 1 -> 2 completes the As. The prison on
    // branch 0 waits for keys carried by branch 1's cats, which can only leave through branch 0.
    Puzzle p = Board({{1, 0}, {0, 1}, {}}, 2);
    p.Branches[0].PrisonGroup = 0;
    Carry(p, 1, 0, ItemRole::Key, 0);
    Carry(p, 1, 1, ItemRole::Key, 0);
    return p;
}

Puzzle WithBomb(int moves) {
    // Two moves at best (1 -> 0, 2 -> 0); the bomb rides on branch 0 and leaves with its branch.
    Puzzle p = Board({{0, 0}, {0}, {0}}, 4);
    // With 2, the first move brings the count to 1 and the second completes branch 0, which takes
    // the bomb away before it counts. With 1, the first move leaves three of four cats there and
    // the count reaches 0.
    Carry(p, 0, 0, ItemRole::Bomb, moves);
    return p;
}

Puzzle CageWithKeyBehindIt(bool keyElsewhere) {
    // Branch 0 is full of one colour but its outer cat is caged; the key rides a B cat.
    Puzzle p = keyElsewhere ? Board({{0, 0}, {1}, {1}}, 2) : Board({{1, 0}, {0, 1}, {}}, 2);
    // These are the colours of the case where a complete branch never leaves. The lock makes the
    // difference, since opening it lets the full branch 0 leave after all.
    if (keyElsewhere) {
        Carry(p, 0, 1, ItemRole::Lock, 0);
        Carry(p, 1, 0, ItemRole::Key, 0);
    } else {
        // The caged cat sits on top of the only cat that carries its key.
        Carry(p, 0, 1, ItemRole::Lock, 0);
        Carry(p, 0, 0, ItemRole::Key, 0);
    }
    return p;
}

std::vector<Case> Cases() {
    return {
        {"already won", Board({{}, {}}, 4), Verdict::Solved, 0},
        {"one guided move", Board({{3, 3, 3}, {3}}, 4), Verdict::Solved, 1},
        {"three colours with room", Board({{0, 1, 2}, {1, 1, 2}, {0, 2, 2}, {0, 1, 0}}, 4), Verdict::Solved},
        {"no move at all", Board({{0, 1}, {1, 0}}, 2), Verdict::Unsolvable},
        {"a complete branch at the start never leaves", Board({{0, 0}, {1}, {1}}, 2), Verdict::Unsolvable},
        {"needs the released branch reused", Board({{2, 2}, {1, 1, 1}, {2, 0, 1, 0}, {2, 0, 0}}, 4),
         Verdict::Solved},
        {"frozen branches block the same board in challenge play",
         Board({{2, 2}, {1, 1, 1}, {2, 0, 1, 0}, {2, 0, 0}}, 4, PlayRule::Challenge), Verdict::Unsolvable},
        {"prison board without its prison", Board({{1, 0}, {0, 1}, {}}, 2), Verdict::Solved, 3},
        {"a prison makes it unsolvable", WithPrison(), Verdict::Unsolvable},
        {"bomb with just enough moves", WithBomb(2), Verdict::Solved, 2},
        {"bomb one move too early", WithBomb(1), Verdict::Unsolvable},
        {"cage opened by a key elsewhere", CageWithKeyBehindIt(true), Verdict::Solved, 1},
        {"cage whose key is under it", CageWithKeyBehindIt(false), Verdict::Unsolvable},
    };
}

TEST(SolverTest, KnownAnswers) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const SolveResult r = Solve(c.P);
        ASSERT_EQ(r.Outcome, c.Expected) << VerdictName(r.Outcome);
        if (r.Outcome == Verdict::Solved) {
            if (!r.Moves.empty()) ExpectSolutionPlays(c.P, r.Moves);
            if (c.ShortestLength >= 0) {
                EXPECT_TRUE(r.Shortest);
                EXPECT_EQ(static_cast<int>(r.Moves.size()), c.ShortestLength);
            }
        }
    }
}

TEST(SolverTest, BestFirstAgreesWithBreadthFirst) {
    SolverLimits anySolution;
    // Zero states for the shortest search make the solver answer by its other search, so the same
    // verdicts are reached by a second route.
    anySolution.ShortestStates = 0;
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const SolveResult r = Solve(c.P, anySolution);
        EXPECT_EQ(r.Outcome, c.Expected);
        // A zero-move answer may still call itself shortest, as nothing can be shorter; an answer
        // with moves must not, since this search gives no such promise.
        EXPECT_FALSE(r.Shortest && !r.Moves.empty());
        if (r.Outcome == Verdict::Solved && !r.Moves.empty()) ExpectSolutionPlays(c.P, r.Moves);
    }
}

TEST(SolverTest, FindsTheSplitMoveABoardNeeds) {
    const Puzzle p = Board({{0, 1, 2}, {1, 1, 2}, {0, 2, 2}, {0, 1, 0}}, 4);
    // The slow search proves the premise. If the board had a solution without a split, the solver
    // could rightly return it and the count of splits below would fail.
    ASSERT_FALSE(SolvableWithoutSplitting(p));
    const SolveResult r = Solve(p);
    ASSERT_EQ(r.Outcome, Verdict::Solved);
    Puzzle replay = p;
    int splits = 0;
    for (const Move& m : r.Moves) {
        const PuzzleViews views(replay);
        if (IsSplitMove(views.Views()[static_cast<std::size_t>(m.From)],
                        views.Views()[static_cast<std::size_t>(m.To)])) {
            ++splits;
        }
        Step(replay, m.From, m.To);
    }
    EXPECT_GE(splits, 1);
    EXPECT_TRUE(IsWon(replay));
}

TEST(SolverTest, StateLimitGivesUnknownNotAWrongAnswer) {
    const Puzzle p = Board(
        {{0, 1, 2, 3}, {4, 5, 0, 1}, {2, 3, 4, 5}, {5, 4, 3, 2}, {1, 0, 5, 4}, {3, 2, 1, 0}, {}, {}}, 4);
    // Twenty states are too few for 24 cats in six colours. The solver has to say Unknown, not
    // Unsolvable, which would claim that the search was complete.
    const SolveResult r = Solve(p, {20, 20});
    EXPECT_EQ(r.Outcome, Verdict::Unknown);
    EXPECT_TRUE(r.Moves.empty());
}

TEST(SolverTest, RejectsWhatItCannotModel) {
    EXPECT_EQ(Solve(Board({{0}}, 1)).Outcome, Verdict::Invalid);
    EXPECT_EQ(Solve(Board({{0, 1, 2}}, 2)).Outcome, Verdict::Invalid);
    EXPECT_EQ(Solve(Board({{9, 9}}, 2)).Outcome, Verdict::Invalid);
    EXPECT_EQ(Solve(Puzzle{}).Outcome, Verdict::Invalid);
}

// Every record the level files may hold, with the extra branch of the booster, is a board the solver
// (and so the autoplayer) can take; and the limits are not so tight that the game's own boards fail.
TEST(SolverTest, TakesEveryBoardALevelFileMayHold) {
    auto record = [](int branches, int capacity, int mode, int obstacles) {
        LevelData level;
        level.level = 1;
        for (int b = 0; b < branches; ++b) {
            BranchData row;
            // Colours repeat from the tenth branch on, so they stay in 0 to 8, and whole branches
            // keep the number of cats per colour a multiple of the capacity.
            for (int s = 0; s < capacity; ++s) row.branch.push_back(b % 9);
            level.branches.push_back(row);
        }
        if (mode < 0) return level;
        Mode m;
        m.modeIndex = mode;
        for (int i = 0; i < obstacles; ++i) {
            // One obstacle per branch in turn, then on to further slots: with 2 branches, obstacle
            // 3 lands on branch 1 with i / branches equal to 1.
            const int b = i % branches;
            if (mode == static_cast<int>(GameMode::Boom)) {
                m.keys.emplace_back(b, i / branches);
                m.modeCounts.push_back(10 + i);  // distinct counts: one item each for the solver
            } else if (mode == static_cast<int>(GameMode::Prison)) {
                m.items.emplace_back(b, 0);
            } else {
                m.items.emplace_back(b, 2 * (i / branches));
                m.keys.emplace_back(b, 2 * (i / branches) + 1);
            }
        }
        // Keys are filled in from the last branch backwards: with 14 branches of 8 and 2 prisons,
        // the four keys take slots 0 to 3 of branch 13.
        if (mode == static_cast<int>(GameMode::Prison)) {
            // Two keys per prison, on the cats of the last branches.
            for (int k = 0; k < 2 * obstacles; ++k)
                m.keys.emplace_back(branches - 1 - k / capacity, k % capacity);
        }
        level.modes.push_back(m);
        return level;
    };
    int accepted = 0;
    for (int capacity : {2, 4, 8, 9, 12, 33}) {
        for (int branches : {1, 2, 14, 15, 19, 20, 21}) {
            for (int mode = -1; mode < GAME_MODE_COUNT; ++mode) {
                for (int obstacles : {1, 2, 7, 8, 15}) {
                    const LevelData level = record(branches, capacity, mode, obstacles);
                    // The validator decides what counts as a possible level. The count of accepted
                    // records guards against it refusing nearly all of them, which would let the
                    // test pass without checking much.
                    if (!ValidateLevel(level, "f").empty()) continue;
                    ++accepted;
                    const std::string what = std::to_string(branches) + " branches of " +
                                             std::to_string(capacity) + ", mode " + std::to_string(mode) +
                                             " x" + std::to_string(obstacles);
                    auto puzzle = PuzzleFromLevel(level, PlayRule::Normal);
                    if (!puzzle) {
                        ADD_FAILURE() << what << ": " << puzzle.Error();
                        continue;
                    }
                    puzzle->Branches.emplace_back();  // the add-branch booster
                    EXPECT_EQ(CheckPuzzle(puzzle.Value()), "") << what;
                }
            }
        }
    }
    // The game's largest boards and obstacle sets are among them.
    EXPECT_TRUE(ValidateLevel(record(14, 8, 3, 2), "f").empty());
    EXPECT_TRUE(ValidateLevel(record(14, 8, 2, 1), "f").empty());
    EXPECT_GT(accepted, 50);
}

TEST(StepTest, WaitingBranchLeavesWhenItsLockOpens) {
    for (PlayRule rule : {PlayRule::Normal, PlayRule::Challenge}) {
        SCOPED_TRACE(rule == PlayRule::Normal ? "normal" : "challenge");
        Puzzle p = CageWithKeyBehindIt(true);
        p.Rule = rule;
        // This completes the 1s on branch 1 and takes the key away, the lock on branch 0 opens,
        // and its two 0s leave in the same move: two branches released.
        const auto out = Step(p, 2, 1);
        ASSERT_TRUE(out.Legal);
        EXPECT_EQ(out.BranchesReleased, 2);
        EXPECT_TRUE(out.Won);
        // Normal play empties a released branch; challenge play keeps its cats and freezes it, and
        // the board still counts as won.
        if (rule == PlayRule::Normal) {
            EXPECT_TRUE(p.Branches[0].Cats.empty());
        } else {
            EXPECT_TRUE(p.Branches[0].Frozen);
            EXPECT_EQ(p.Branches[0].Cats.size(), 2u);
        }
    }
}

TEST(StepTest, OpenedPrisonOnAFullBranchIsStranded) {
    // The prison branch is full of one colour; opening it lands nothing there, so it never leaves.
    Puzzle p = Board({{0, 0}, {1}, {1}}, 2);
    p.Branches[0].PrisonGroup = 0;
    Carry(p, 1, 0, ItemRole::Key, 0);
    const auto out = Step(p, 2, 1);
    ASSERT_TRUE(out.Legal);
    EXPECT_EQ(p.Branches[0].PrisonGroup, -1);
    EXPECT_EQ(p.Branches[0].Cats.size(), 2u);
    EXPECT_FALSE(out.Won);
    EXPECT_EQ(Solve(p).Outcome, Verdict::Unsolvable);
}

TEST(StepTest, BombOnTheCompletedBranchDoesNotCountThatMove) {
    for (PlayRule rule : {PlayRule::Normal, PlayRule::Challenge}) {
        Puzzle p = Board({{0, 0, 0}, {0}, {1, 1}, {1, 1}}, 4, rule);
        // With a count of 1, a single counted move would set the bomb off. The fourth 0 completes
        // the branch, and under both rules that defuses the bomb before the count.
        Carry(p, 0, 2, ItemRole::Bomb, 1);
        const auto out = Step(p, 1, 0);
        EXPECT_TRUE(out.Legal);
        EXPECT_FALSE(out.Lost);
        EXPECT_EQ(out.BranchesReleased, 1);
    }
    // Elsewhere on the board the same bomb goes off.
    Puzzle p = Board({{0, 0, 0}, {0}, {1, 1}, {1, 1}}, 4);
    Carry(p, 2, 0, ItemRole::Bomb, 1);
    EXPECT_TRUE(Step(p, 1, 0).Lost);
}

TEST(StepTest, BombCountsDownOnTheCatItRides) {
    Puzzle p = Board({{0, 1}, {1}, {0}}, 2);
    Carry(p, 0, 1, ItemRole::Bomb, 5);
    ASSERT_TRUE(Step(p, 0, 1).Legal);  // the bomb's cat completes branch 1 and is defused
    EXPECT_EQ(p.Branches[1].Cats.size(), 0u);
    EXPECT_FALSE(p.HasBombs());

    Puzzle q = Board({{0, 1}, {}, {1, 0}}, 2);
    Carry(q, 0, 1, ItemRole::Bomb, 5);
    // Role and tag travel with the cat: the move to the empty branch completes nothing, so the
    // count drops from 5 to 4 in the cat's new place.
    ASSERT_TRUE(Step(q, 0, 1).Legal);
    EXPECT_EQ(q.Branches[1].Cats[0].Role, ItemRole::Bomb);
    EXPECT_EQ(q.Branches[1].Cats[0].Tag, 4);
}

TEST(StepTest, IllegalMovesChangeNothing) {
    Puzzle p = WithPrison();
    // The four refusals run on the same board, so one comparison at the end covers them together.
    const Puzzle before = p;
    EXPECT_FALSE(Step(p, 0, 2).Legal);  // the prison branch gives nothing
    EXPECT_FALSE(Step(p, 1, 0).Legal);  // and takes nothing
    EXPECT_FALSE(Step(p, 1, 1).Legal);
    EXPECT_FALSE(Step(p, 7, 1).Legal);
    EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace Velloran::Rules
