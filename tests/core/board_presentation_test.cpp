#include <algorithm>
#include <cmath>

#include "tests/core/BoardFixture.h"

namespace Velloran::testing {
namespace {

// Cats jumping onto a branch that the add-branch booster is still lifting land on its slot
// without a jump in their path: a hop between branches at the same height and a jump down.
TEST_F(BoardTest, AJumpOntoALiftingBranchLandsOnItsSlotWithoutASnap) {
    const struct {
        int from;
        const char* what;
    } cases[] = {{3, "hop from the same height"}, {1, "jump down"}};
    for (const auto& c : cases) {
        StartAt(BASIC);
        Tap(2);
        Tap(3);  // b3 [0,0], b2 empty
        harness->Seconds(1);
        Cmd({{"cmd", "add_branch"}});  // b0 and b2 rise by one unit over 0.5 s
        Tap(c.from);
        Tap(2);
        ASSERT_EQ(B(2).CurrentCatCount(), 2) << c.what;
        Cat* cats[] = {B(2).GetCatAtIndex(0), B(2).GetCatAtIndex(1)};
        float lastY[] = {cats[0]->transform().Position().y, cats[1]->transform().Position().y};
        float biggestStep = 0;
        for (int f = 0; f < 60; ++f) {
            harness->Frames(1);
            for (int i = 0; i < 2; ++i) {
                float y = cats[i]->transform().Position().y;
                biggestStep = std::max(biggestStep, std::fabs(y - lastY[i]));
                lastY[i] = y;
            }
        }
        // The fastest part of these jumps covers 0.25 units a frame; a snap onto the slot is more.
        EXPECT_LT(biggestStep, 0.4f) << c.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(cats[i]->IsJumping()) << c.what;
            EXPECT_NEAR(cats[i]->transform().Position().y, B(2).SpawnScreenPositions[i].y, 0.02f) << c.what;
            EXPECT_NEAR(cats[i]->transform().Position().x, B(2).SpawnScreenPositions[i].x, 0.02f) << c.what;
        }
        EXPECT_NEAR(B(2).transform().Position().y, 0.2f, 1e-4f);
        Cmd({{"cmd", "goto_level"}, {"level", BASIC}});
    }
}

}  // namespace
}  // namespace Velloran::testing
