#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/ItemPlacement.h"

namespace Velloran::ItemPlacement {
namespace {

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
        std::vector<int> excluded;
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& lock = p.Locks[k];
            const auto& key = p.Keys[k];
            std::vector<int> inner(board[lock.BranchIndex].begin(),
                                   board[lock.BranchIndex].begin() + lock.CatIndex + 1);
            EXPECT_FALSE(Contains(inner, key.CatType)) << seed;
            EXPECT_FALSE(Contains(excluded, key.CatType)) << seed;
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
    EXPECT_TRUE(prison.Locks.empty());
    EXPECT_TRUE(prison.Keys.empty());
    EXPECT_TRUE(GeneratePrisonPositions({{}, {}}, Seeded(prisonRng), Seeded(rng)).Locks.empty());
    EXPECT_TRUE(GenerateBombPositions({}, 1, Seeded(rng)).Keys.empty());
}

TEST(ItemPlacement, DrawOnEmptyBranchIsNotLegit) {
    BoardColours board = {{}, {}};
    std::mt19937 rng(1);
    auto s = Draw(board, Seeded(rng));
    EXPECT_EQ(s.CatIndex, 0);
    EXPECT_EQ(s.CatType, -1);
}

}  // namespace
}  // namespace Velloran::ItemPlacement
