/*
 * Resets the world, steps one frame and checks the count.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(WorldSmoke, StepsAFrame) {
    engine::World::Reset();
    engine::World::Get().Step(1.0 / 60);
    EXPECT_EQ(engine::Time::FrameCount(), 1);
}
