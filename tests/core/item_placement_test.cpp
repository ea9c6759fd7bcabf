/*
 * Checks the rules for which cats carry bombs, locks and keys and which branch becomes a prison,
 * mostly over hundreds of seeded draws on small fixed boards. A board is a list of branches, each
 * a list of colour numbers, and a drawn spot names a branch, a cat in it and that cat's colour.
 * The earlier tests hold the plain generators to their placement rules; the later ones also run
 * GenerateWinnablePositions and ask the solver whether its placements can be won. Randomness
 * enters through Seeded, so a failing seed can be replayed alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/Enums.h"
#include "core/ItemPlacement.h"
#include "core/rules/LevelPuzzle.h"
#include "core/rules/Solver.h"

namespace Velloran::ItemPlacement {
namespace {

// Draws from a up to but not including b: for 2 and 5 the remainder is 0 to 2, so the result is 2
// to 4. An empty range would divide by zero, so b must exceed a. The engine is held by reference:
// it must outlive the returned function, and functions made from the same engine advance one
// shared sequence.
RangeFn Seeded(std::mt19937& rng) {
    return [&rng](int a, int b) { return a + static_cast<int>(rng() % static_cast<unsigned>(b - a)); };
}

// Six colours over eight branches of four, two branches empty.
BoardColours RichBoard() {
    return {{0, 1, 2, 3}, {4, 5, 0, 1}, {2, 3, 4, 5}, {1, 0, 5, 4}, {3, 2, 1, 0}, {5, 4, 3, 2}, {}, {}};
}

bool Contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

TEST(ItemPlacement, BombsGoOnDistinctCatsOfDistinctColours) {
    auto board = RichBoard();
    for (unsigned seed = 0; seed < 500; ++seed) {
        std::mt19937 rng(seed);
        auto p = GenerateBombPositions(board, 2, Seeded(rng));
        // An assertion rather than an expectation, because the lines below index both keys.
        ASSERT_EQ(p.Keys.size(), 2u) << seed;
        EXPECT_TRUE(p.Locks.empty());
        for (auto& k : p.Keys) EXPECT_EQ(board[k.BranchIndex][k.CatIndex], k.CatType);
        EXPECT_FALSE(p.Keys[0].SameCat(p.Keys[1]));
        EXPECT_NE(p.Keys[0].CatType, p.Keys[1].CatType) << seed;
    }
}

TEST(ItemPlacement, PairKeysAvoidTheLockedRunAndEarlierPairs) {
    auto board = RichBoard();
    for (unsigned seed = 0; seed < 500; ++seed) {
        std::mt19937 rng(seed);
        auto p = GenerateItemPairPositions(board, 2, Seeded(rng));
        ASSERT_EQ(p.Locks.size(), 2u) << seed;
        ASSERT_EQ(p.Keys.size(), 2u) << seed;
        // Gathers the colours of the earlier locks' runs, each run being the cats from index 0 up
        // to and including the lock. With a first lock on cat 1 of branch 0 the run is {0, 1}, so
        // neither the first key nor the second may have colour 0 or 1.
        std::vector<int> excluded;
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& lock = p.Locks[k];
            const auto& key = p.Keys[k];
            std::vector<int> inner(board[lock.BranchIndex].begin(),
                                   board[lock.BranchIndex].begin() + lock.CatIndex + 1);
            EXPECT_FALSE(Contains(inner, key.CatType)) << seed;
            EXPECT_FALSE(Contains(excluded, key.CatType)) << seed;
            // The colour check alone trusts the CatType stored in the key; this one looks at the
            // position, so a key inside the locked run is caught even if its stored colour is
            // wrong.
            if (lock.BranchIndex == key.BranchIndex) {
                EXPECT_GT(key.CatIndex, lock.CatIndex) << seed;
            }
            EXPECT_FALSE(lock.SameCat(key));
            excluded.insert(excluded.end(), inner.begin(), inner.end());
        }
        // No cat carries two items.
        std::vector<CatSpot> all = {p.Locks[0], p.Locks[1], p.Keys[0], p.Keys[1]};
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i].SameCat(all[j])) << seed;
    }
}

TEST(ItemPlacement, PrisonKeysStayOffThePrisonBranchAndItsColours) {
    auto board = RichBoard();
    board[0] = {0, 0, 1, 1};  // a prison here leaves colours 2..5 for the keys
    for (unsigned seed = 0; seed < 500; ++seed) {
        std::mt19937 rng(seed), prisonRng(seed * 7 + 1);
        // The prison's range function comes first here, while GenerateItemPositions and
        // GenerateWinnablePositions take it last. All of them are RangeFn, so a swap compiles and
        // silently changes the draws.
        auto p = GeneratePrisonPositions(board, Seeded(prisonRng), Seeded(rng));
        ASSERT_EQ(p.Locks.size(), 1u) << seed;
        ASSERT_EQ(p.Keys.size(), 2u) << seed;
        int prison = p.Locks[0].BranchIndex;
        EXPECT_FALSE(board[prison].empty());
        EXPECT_FALSE(p.Keys[0].SameCat(p.Keys[1]));
        for (auto& k : p.Keys) {
            EXPECT_NE(k.BranchIndex, prison);
            EXPECT_FALSE(Contains(board[prison], k.CatType)) << seed;
        }
    }
}

TEST(ItemPlacement, ImpossibleBoardsGiveUpInsteadOfSpinning) {
    // One colour only: no second bomb colour, no key outside a lock's run, no prison key colour.
    BoardColours mono = {{0, 0, 0, 0}, {0, 0, 0, 0}, {}};
    std::mt19937 rng(3), prisonRng(4);
    auto bombs = GenerateBombPositions(mono, 2, Seeded(rng));
    EXPECT_EQ(bombs.Keys.size(), 1u);  // the first bomb still fits
    EXPECT_TRUE(GenerateItemPairPositions(mono, 1, Seeded(rng)).Keys.empty());
    auto prison = GeneratePrisonPositions(mono, Seeded(prisonRng), Seeded(rng));
    // Giving up on the keys must take the prison away too, or the board would keep a lock that
    // nothing opens.
    EXPECT_TRUE(prison.Locks.empty());
    EXPECT_TRUE(prison.Keys.empty());
    EXPECT_TRUE(GeneratePrisonPositions({{}, {}}, Seeded(prisonRng), Seeded(rng)).Locks.empty());
    // With no branches at all the generator has to return before asking for a branch, since Seeded
    // cannot draw from an empty range.
    EXPECT_TRUE(GenerateBombPositions({}, 1, Seeded(rng)).Keys.empty());
}

TEST(ItemPlacement, DrawOnEmptyBranchIsNotLegit) {
    BoardColours board = {{}, {}};
    std::mt19937 rng(1);
    auto s = Draw(board, Seeded(rng));
    EXPECT_EQ(s.CatIndex, 0);
    // The colour -1 matches no cat, which is how a spot drawn on an empty branch is told from a
    // real one.
    EXPECT_EQ(s.CatType, -1);
}

// Five colours on five full branches of four and one free branch: tight enough that about a third of
// the cage pairs and over half of the prisons the rules allow leave it unwinnable.
Rules::Puzzle TightBoard() {
    return Rules::PuzzleFromColours(
        {{3, 2, 4, 3}, {2, 2, 1, 0}, {0, 0, 1, 3}, {1, 2, 3, 1}, {4, 4, 4, 0}, {}}, 4);
}

// Puts the placement on the board and solves it. Any verdict other than Solved counts as not
// winnable, whether or not a loss was proven.
bool Winnable(const Rules::Puzzle& board, int mode, const Placement& p, const std::vector<int>& counts) {
    return Rules::Solve(WithPlacement(board, mode, p, counts), {1'000'000, 0}).Outcome ==
           Rules::Verdict::Solved;
}

bool SamePlacement(const Placement& a, const Placement& b) {
    auto same = [](const std::vector<CatSpot>& x, const std::vector<CatSpot>& y) {
        // The sizes are compared first because this form of std::equal reads y for as many
        // elements as x has. Order matters: the same cats listed in another order are a different
        // placement.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](auto& l, auto& r) {
                   return l.SameCat(r) && l.CatType == r.CatType;
               });
    };
    return same(a.Locks, b.Locks) && same(a.Keys, b.Keys);
}

TEST(ItemPlacement, ScheduledDrawsAreAlwaysWinnableAndKeepAWinnableFirstDraw) {
    struct Case {
        GameMode Mode;
        int Items;
        std::vector<int> Counts;
    };
    const Case cases[] = {{GameMode::Cage, 2, {}},
                          {GameMode::Ice, 1, {}},
                          {GameMode::Clock, 2, {}},
                          {GameMode::Prison, 2, {}},
                          {GameMode::Boom, 2, {25, 30}}};
    const Rules::Puzzle board = TightBoard();
    const auto colours = Rules::BoardColours(board);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.Mode)));
        const int mode = static_cast<int>(c.Mode);
        int plainLost = 0, bare = 0;
        for (unsigned seed = 0; seed < 200; ++seed) {
            std::mt19937 plainRng(seed), plainPrison(seed + 1000);
            Placement plain =
                GenerateItemPositions(colours, mode, c.Items, Seeded(plainRng), Seeded(plainPrison));
            // A plain draw that placed no keys is not counted as lost.
            if (!plain.Keys.empty() && !Winnable(board, mode, plain, c.Counts)) ++plainLost;

            // Fresh engines with the plain draw's seeds, so the first attempt inside
            // GenerateWinnablePositions can be compared with plain spot by spot.
            std::mt19937 rng(seed), prisonRng(seed + 1000);
            DrawStats stats;
            Placement p = GenerateWinnablePositions(board, mode, c.Items, c.Counts, Seeded(rng),
                                                    Seeded(prisonRng), &stats);
            EXPECT_EQ(stats.Placed, static_cast<int>(p.Keys.size()));
            if (p.Keys.empty()) {
                ++bare;
            } else {
                EXPECT_TRUE(Winnable(board, mode, p, c.Counts)) << seed;
            }
            // A first draw that can be won is played as it was drawn.
            if (stats.FirstWinnable) {
                EXPECT_TRUE(SamePlacement(p, plain)) << seed;
            }

            // The same seeds must give the same placement, and leaving out the stats must not
            // change it.
            std::mt19937 again(seed), againPrison(seed + 1000);
            EXPECT_TRUE(SamePlacement(p, GenerateWinnablePositions(board, mode, c.Items, c.Counts,
                                                                   Seeded(again), Seeded(againPrison))))
                << seed;
        }
        // The fixture shows the fault for every lock mode (bombs on it always leave room), and the
        // redraws practically always find a winnable placement.
        if (c.Mode != GameMode::Boom) {
            // Without enough unwinnable plain draws, the winnable check above would pass even for
            // a generator that never redraws.
            EXPECT_GT(plainLost, 10);
        }
        EXPECT_LE(bare, 2);
    }
}

TEST(ItemPlacement, PrisonRedrawsItsBranchWhenNoKeyFitsBesideIt) {
    // A prison on branch 0 or 3 holds every colour, so no key can be found for it there.
    const Rules::Puzzle board =
        Rules::PuzzleFromColours({{0, 1, 2, 3}, {0, 0, 1, 1}, {2, 2, 3, 3}, {0, 1, 2, 3}, {}, {}, {}}, 4);
    const auto colours = Rules::BoardColours(board);
    const int mode = static_cast<int>(GameMode::Prison);
    int gaveUp = 0;
    for (unsigned seed = 0; seed < 100; ++seed) {
        std::mt19937 plainRng(seed), plainPrison(seed + 1000);
        // Counts the seeds where a single plain attempt finds no keys. The final check on this
        // count shows that redrawing the branch was really needed.
        if (GeneratePrisonPositions(colours, Seeded(plainPrison), Seeded(plainRng)).Locks.empty()) ++gaveUp;
        std::mt19937 rng(seed), prisonRng(seed + 1000);
        Placement p = GenerateWinnablePositions(board, mode, 2, {}, Seeded(rng), Seeded(prisonRng));
        ASSERT_EQ(p.Locks.size(), 1u) << seed;
        ASSERT_EQ(p.Keys.size(), 2u) << seed;
        const int prison = p.Locks[0].BranchIndex;
        // Branch 1 holds colours 0 and 1 and leaves 2 and 3 for the keys; branch 2 is the reverse.
        EXPECT_TRUE(prison == 1 || prison == 2) << seed;
        for (const auto& k : p.Keys)
            EXPECT_FALSE(Contains(colours[static_cast<std::size_t>(prison)], k.CatType));
    }
    EXPECT_GT(gaveUp, 20);
}

TEST(ItemPlacement, WinnableDrawsFallBackToFewerItemsThenNone) {
    struct Case {
        const char* Name;
        Rules::Puzzle Board;
        GameMode Mode;
        int Placed;
    };
    // In the first case a lock on cat 0 of branch 0 rules out colour 0, so its key has colour 1.
    // The only other run of a single colour is cat 0 of branch 1, which is {1}, so a second key
    // could be neither 0 nor 1.
    const Case cases[] = {
        // Whatever the first pair, no second pair keeps its key off the first lock's colours.
        {"one pair fits", Rules::PuzzleFromColours({{0, 1, 1, 1}, {1, 0, 0, 0}, {}, {}}, 4), GameMode::Ice,
         1},
        // No move at all: nothing placed on it can be won.
        {"stuck board", Rules::PuzzleFromColours({{0, 1}, {1, 0}, {2, 3}, {3, 2}}, 2), GameMode::Cage, 0},
        {"stuck board, bombs", Rules::PuzzleFromColours({{0, 1}, {1, 0}}, 2), GameMode::Boom, 0},
        {"stuck board, prison", Rules::PuzzleFromColours({{0, 1}, {1, 0}, {2, 3}}, 2), GameMode::Prison, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 rng(11);
        DrawStats stats;
        Placement p = GenerateWinnablePositions(c.Board, static_cast<int>(c.Mode), 2, {25, 30}, Seeded(rng),
                                                Seeded(rng), &stats);
        // Placed in the table counts a prison as one item, but a prison has two keys; stats.Placed
        // counts keys in every mode.
        EXPECT_EQ(static_cast<int>(p.Keys.size()), c.Mode == GameMode::Prison ? 2 * c.Placed : c.Placed);
        EXPECT_EQ(stats.Requested, 2);
        EXPECT_EQ(stats.Placed, static_cast<int>(p.Keys.size()));
        // Bounded: each item count gets its draws (and the prison as many branch redraws), then the
        // next lower one.
        EXPECT_LE(stats.Draws, 2 * MAX_WINNABLE_DRAWS);
        EXPECT_LE(stats.GaveUp, 2 * MAX_WINNABLE_DRAWS);
        if (c.Placed == 0) {
            EXPECT_TRUE(p.Locks.empty());
        }
    }
}

}  // namespace
}  // namespace Velloran::ItemPlacement
