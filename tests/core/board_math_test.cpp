/*
 * Checks the pure layout and level-rule functions of BoardMath against tables of worked values.
 * Each test feeds its inputs to the function and compares the results, with a small tolerance for
 * floats. No state is shared, so the tests can run in any order. A failed EXPECT names its input
 * and lets the loop go on, so one run shows every wrong row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/BoardMath.h"

namespace Velloran {
namespace {

struct SlotCase {
    int capacity;
    float aspect;
    // Runs from slot 0, the largest distance, down to the last slot. The steps are even: capacity
    // 4 at 0.5625 ends at 1.1 and grows by 1.2015 a slot, so slot 0 is 1.1 + 3 * 1.2015 = 4.7045.
    std::vector<float> distances;
};

TEST(BoardMath, SlotDistancesFollowScreenShapeAndCapacity) {
    const SlotCase cases[] = {
        {4, 0.45f, {3.692f, 2.828f, 1.964f, 1.1f}},
        {4, 0.5625f, {4.7045f, 3.503f, 2.3015f, 1.1f}},
        {4, 0.75f, {4.7045f, 3.503f, 2.3015f, 1.1f}},  // wider screens keep the 9:16 layout
        {5,
         0.5625f,
         {1.025f + 4 * 0.9386f, 1.025f + 3 * 0.9386f, 1.025f + 2 * 0.9386f, 1.025f + 0.9386f, 1.025f}},
    };
    for (const auto& c : cases) {
        auto d = BoardMath::SlotDistances(c.capacity, c.aspect);
        // Must abort on a mismatch, since the loop below indexes the expected list by the size of
        // the result.
        ASSERT_EQ(d.size(), c.distances.size());
        for (std::size_t i = 0; i < d.size(); ++i)
            EXPECT_NEAR(d[i], c.distances[i], 1e-3f)
                << "capacity " << c.capacity << " aspect " << c.aspect << " slot " << i;
    }
}

// With one slot there are no gaps to spread the distances over; isfinite rejects both infinity and
// NaN but leaves the value itself open.
TEST(BoardMath, SingleSlotDoesNotDivideByZero) {
    auto d = BoardMath::SlotDistances(1, 0.5625f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(std::isfinite(d[0]));
}

// Even and odd indices form two columns, each with rows 2 units apart and centred on 0.2. With 5
// branches the even column holds three (2.2, 0.2, -1.8) and the odd one two (1.2, -0.8).
TEST(BoardMath, BranchRowsAreCentredPerSide) {
    struct Row {
        int index, count;
        float y;
    };
    const Row rows[] = {{0, 4, 1.2f},  {1, 4, 1.2f}, {2, 4, -0.8f},   {3, 4, -0.8f},
                        {0, 5, 2.2f},  {2, 5, 0.2f}, {4, 5, -1.8f},   {1, 5, 1.2f},
                        {3, 5, -0.8f}, {0, 1, 0.2f}, {12, 14, -5.8f}, {13, 14, -5.8f}};
    for (const auto& r : rows)
        EXPECT_NEAR(BoardMath::BranchRowY(r.index, r.count), r.y, 1e-5f) << r.index << "/" << r.count;
}

TEST(BoardMath, AddedBranchLandsWhereTheFullLayoutPutsIt) {
    for (int n = 1; n < 14; ++n)
        EXPECT_NEAR(BoardMath::AddedBranchY(n), BoardMath::BranchRowY(n, n + 1), 1e-5f) << n;
    // The loop only compares two functions with each other, so an error common to both would pass;
    // these fixed values pin the height.
    EXPECT_NEAR(BoardMath::AddedBranchY(4), -1.8f, 1e-5f);
    EXPECT_NEAR(BoardMath::AddedBranchY(5), -1.8f, 1e-5f);
}

// Past 1000 the records 300 to 999 repeat every 700 levels: 1701 is 700 after 1001, so it maps to
// 300 again.
TEST(BoardMath, RecordMappingBeyondLevel1000) {
    const std::pair<int, int> cases[] = {{0, 0},      {1, 1},      {999, 999},  {1000, 1000}, {1001, 300},
                                         {1002, 301}, {1700, 999}, {1701, 300}, {2400, 999},  {2401, 300}};
    for (auto [level, record] : cases) EXPECT_EQ(BoardMath::RecordIndexForLevel(level), record) << level;
}

TEST(BoardMath, ObstacleSchedule) {
    struct Case {
        int level;
        GameMode mode;
        int count;
        std::vector<int> bombs;
    };
    const Case cases[] = {
        {132, GameMode::None, 0, {}},       {141, GameMode::None, 0, {}},
        {142, GameMode::Boom, 1, {20}},     {152, GameMode::Boom, 1, {20}},
        {172, GameMode::Boom, 2, {25, 30}}, {192, GameMode::Boom, 2, {25, 30}},
        {202, GameMode::Boom, 1, {20}},     {154, GameMode::Clock, 1, {}},
        {244, GameMode::Clock, 2, {}},      {334, GameMode::Clock, 1, {}},
        {164, GameMode::Ice, 1, {}},        {254, GameMode::Ice, 2, {}},
        {344, GameMode::Ice, 1, {}},        {174, GameMode::Prison, 2, {}},
        {184, GameMode::Clock, 1, {}},      {194, GameMode::Ice, 1, {}},
        {204, GameMode::Prison, 2, {}},     {207, GameMode::Cage, 1, {}},
        {217, GameMode::Cage, 1, {}},       {247, GameMode::Cage, 2, {}},
        {267, GameMode::Cage, 1, {}},       {197, GameMode::None, 0, {}},
        {143, GameMode::None, 0, {}},       {284, GameMode::Ice, 2, {}},
    };
    for (const auto& c : cases) {
        auto s = BoardMath::ObstacleSchedule(c.level);
        EXPECT_EQ(s.Mode, c.mode) << c.level;
        EXPECT_EQ(s.ItemCount, c.count) << c.level;
        // Bomb counts are compared for Boom rows only; the empty lists in the other rows assert
        // nothing.
        if (c.mode == GameMode::Boom) {
            EXPECT_EQ(s.BombCounts, c.bombs) << c.level;
        }
    }
}

// The result is strictly later than the input: 1002 is itself an item level yet gives 1004.
TEST(BoardMath, NextScheduledItemLevel) {
    const std::pair<int, int> cases[] = {{1000, 1002}, {1001, 1002}, {1002, 1004}, {1003, 1004},
                                         {1004, 1007}, {1006, 1007}, {1007, 1012}, {1009, 1012}};
    for (auto [from, to] : cases) EXPECT_EQ(BoardMath::NextScheduledItemLevel(from), to) << from;
}

// Duration depends on the index gap in either direction and does not simply grow: a gap of 3 takes
// 0.6, a gap of 4 only 0.5.
TEST(BoardMath, JumpDurationByIndexDistance) {
    const std::tuple<int, int, float> cases[] = {{0, 1, 0.4f}, {0, 2, 0.4f}, {0, 3, 0.6f}, {0, 4, 0.5f},
                                                 {0, 5, 0.7f}, {0, 6, 0.6f}, {5, 0, 0.7f}, {1, 1, 0.4f}};
    for (auto [a, b, d] : cases) EXPECT_NEAR(BoardMath::JumpDuration(a, b), d, 1e-6f) << a << "->" << b;
}

// The values fit 0.3 coins a cat. Ties tell the rounding apart: 15 cats make 4.5 and give 4, while
// 25 make 7.5 and give 8.
TEST(BoardMath, ChallengeCoinsRoundHalfToEven) {
    const std::pair<int, int> cases[] = {{4, 1}, {5, 2}, {6, 2}, {8, 2}, {15, 4}, {25, 8}, {0, 0}};
    for (auto [cats, coins] : cases) EXPECT_EQ(BoardMath::ChallengeReleaseCoins(cats), coins) << cats;
}

}  // namespace
}  // namespace Velloran
