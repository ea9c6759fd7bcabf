/*
 * Checks how particles are spawned, aged, drawn and removed, with settings simple enough to work
 * the results out by hand. Make supplies an emitter, and a test overrides the fields it needs.
 * Time then advances through Simulate, or through a World step when the time scale matters.
 * Results are read back from ParticleCount or from the items that Submit puts in a DrawList.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class ParticlesTest : public render_test::RenderTest {
protected:
    ParticleSystem* Make() {
        auto* go = GameObject::Create("psStar");
        go->transform().SetPosition({1, 2, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Lifetime = 0.5f;
        // Equal speed limits and zero spread leave nothing to chance: particles travel at 2 units
        // per second along +x, which the exact position check needs.
        ps->SpeedMin = ps->SpeedMax = 2;
        ps->DirectionDegrees = 0;
        ps->SpreadDegrees = 0;
        return ps;
    }
};

TEST_F(ParticlesTest, EmittedParticlesMoveFallFadeAndDie) {
    ParticleSystem* ps = Make();
    ps->Gravity = 4;
    ps->StartColor = {1, 1, 1, 1};
    ps->EndColor = {1, 1, 1, 0};
    ps->StartSize = 0.4f;
    ps->EndSize = 0.2f;
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 10u);
    EXPECT_FALSE(ps->IsPlaying());

    // Half of the 0.5 s lifetime, so alpha is halfway from 1 to 0 (0.5) and size halfway from 0.4
    // to 0.2 (0.3).
    ps->Simulate(0.25f);
    DrawList list;
    ps->Submit(list);
    ASSERT_EQ(list.Size(), 10u);
    const DrawItem& item = list.Items()[0];
    EXPECT_NEAR(item.Matrix.tx, 1 + 2 * 0.25f, 1e-4f);
    EXPECT_LT(item.Matrix.ty, 2);  // fell
    EXPECT_NEAR(item.Tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(item.Matrix.a, 0.3f, 1e-4f);

    // The total age is now 0.55 s, just past the lifetime.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticlesTest, PlayEmitsForItsDurationThenStops) {
    ParticleSystem* ps = Make();
    // Outlasts the simulated time, so no particle dies and the count equals the number emitted.
    ps->Lifetime = 10;
    ps->Duration = 1;
    ps->Burst = 5;
    ps->Rate = 20;
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 5u);
    // 90 steps make 1.5 s, half a second beyond Duration, which shows that emission ends by
    // itself.
    for (int i = 0; i < 90; ++i) ps->Simulate(1.0f / 60);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 25u);  // burst + one second at 20 per second

    ps->Loop = true;
    ps->Burst = 0;
    ps->Clear();
    ps->Play();
    // Two seconds at 20 per second with no burst give 40, across a loop boundary at one second.
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 60);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 40u);
    ps->Stop();
    ps->Simulate(1);
    EXPECT_EQ(ps->ParticleCount(), 40u);  // stopping lets the living ones finish
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticlesTest, EmitIsCappedAndRunsOnGameTime) {
    ParticleSystem* ps = Make();
    ps->MaxParticles = 8;
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 8u);
    Time::SetTimeScale(0);
    World::Get().Step(1.0);
    EXPECT_EQ(ps->ParticleCount(), 8u);  // paused game: particles freeze
    // Restored before the last step, whose full second then outlasts the 0.5 s lifetime.
    Time::SetTimeScale(1);
    World::Get().Step(1.0);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

}  // namespace
