/*
 * Checks single tweens from creation to removal: when they start and finish, which values they
 * write, and which callbacks run on the way. The tests create tweens through Tweens, advance time
 * with the harness in frames of 1/60 s, and compare the results with frame counts worked out by
 * hand. Later tests cover what ends a tween early, such as a kill by target, a destroyed target, a
 * call from its own callback or a world reset. Handles can outlive their tweens and then do
 * nothing. Callbacks here capture locals by reference, so those locals must outlive the frames
 * being run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// A component whose colour lives in its own memory, so a write after its death is caught by ASan.
struct Tinted : Component {
    Color tint = Color::White();
};

// Fixture with two plain objects. The harness comes first among the members, so it is constructed
// before the Create calls and destroyed last.
class TweenTest : public ::testing::Test {
protected:
    testing_support::Harness harness;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");

    // Frames run until `done` holds (at most `limit`); returns how many ran.
    int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            harness.Frames(1);
            if (done()) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(TweenTest, CompletesOnTheFirstFrameAtDelayPlusDurationWithTheExactEndValue) {
    // One setup with the frame on which it has to complete and the x it has to leave behind.
    struct Case {
        float delay, duration;
        int loops;
        LoopType type;
        Ease ease;
        int frames;  // at 1/60 s
        float endX;  // from 0 towards 1.7
    };
    // frames is (delay + duration * loops) * 60 rounded up, with the delay counted once: 0.1 + 0.4
    // * 2 = 0.9 s gives 54. A duration of 0.01 s is 0.6 of a frame and takes 1, while 0.02 s is
    // 1.2 frames and takes 2. An even number of yoyo loops ends back at 0.
    const Case cases[] = {
        {0, 0.5f, 1, LoopType::Restart, Ease::OutQuad, 30, 1.7f},
        {0.1f, 0.4f, 1, LoopType::Restart, Ease::Linear, 30, 1.7f},
        {0.25f, 0.5f, 1, LoopType::Restart, Ease::OutElastic, 45, 1.7f},
        {0, 1.0f, 1, LoopType::Restart, Ease::OutBack, 60, 1.7f},
        {0.1f, 0, 1, LoopType::Restart, Ease::OutQuad, 6, 1.7f},
        {0, 0.01f, 1, LoopType::Restart, Ease::OutQuad, 1, 1.7f},
        {0, 0.02f, 1, LoopType::Restart, Ease::OutQuad, 2, 1.7f},
        {0, 0.7f, 1, LoopType::Restart, Ease::InOutSine, 42, 1.7f},
        {0.1f, 0.4f, 2, LoopType::Yoyo, Ease::OutQuad, 54, 0},
        {0, 0.3f, 3, LoopType::Yoyo, Ease::OutQuad, 54, 1.7f},
        {0, 0.25f, 2, LoopType::Restart, Ease::Linear, 30, 1.7f},
    };
    for (const Case& c : cases) {
        // Gives each case a clean world, so tweens or objects from the previous one cannot affect
        // it.
        World::Reset();
        GameObject* o = GameObject::Create("o");
        int completes = 0, kills = 0;
        Tween t = Tweens::LocalMoveX(o->transform(), 1.7f, c.duration)
                      .SetDelay(c.delay)
                      .SetEase(c.ease)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
        // Stops one frame early, so completion too soon fails here and completion too late fails
        // after the next frame. Adding up steps of 1/60 s is inexact, so rounding could otherwise
        // move the end by a frame.
        harness.Frames(c.frames - 1);
        EXPECT_EQ(completes, 0) << c.delay << "+" << c.duration << "x" << c.loops;
        EXPECT_TRUE(t.IsPlaying());
        harness.Frames(1);
        EXPECT_EQ(completes, 1) << c.delay << "+" << c.duration << "x" << c.loops;
        // Compared exactly: the last write has to be the end value itself, not an eased result
        // close to it.
        EXPECT_EQ(o->transform().LocalPosition().x, c.endX) << c.delay << "+" << c.duration;
        EXPECT_FALSE(t.IsActive());
        // Extra frames show that neither callback runs again. OnKill has run once although the
        // test never kills the tween, because finishing removes it.
        harness.Frames(10);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        float atHalfOfSecondLoop;  // linear 0 → 1 over 0.5 s per loop
        float atEnd;
    };
    // Incremental adds the full range for each finished loop, so half-way through the second it
    // stands at 1 + 0.5 = 1.5 and three loops end on 3. Restart and Yoyo both pass 0.5 at that
    // moment and differ only at the end.
    const Case cases[] = {
        {LoopType::Restart, 3, 0.5f, 1}, {LoopType::Yoyo, 2, 0.5f, 0},        {LoopType::Yoyo, 4, 0.5f, 0},
        {LoopType::Yoyo, 3, 0.5f, 1},    {LoopType::Incremental, 3, 1.5f, 3},
    };
    for (const Case& c : cases) {
        World::Reset();
        // Lies outside the tweened range, so a setter that never ran would be noticed.
        float v = -1;
        int steps = 0;
        Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; });
        harness.Frames(45);  // 0.75 s: half-way through the second loop
        EXPECT_NEAR(v, c.atHalfOfSecondLoop, 1e-4f);
        EXPECT_EQ(steps, 1);
        // Runs 45 frames past the last loop, so an extra step would show in the count.
        harness.Frames(30 * c.loops);
        EXPECT_EQ(v, c.atEnd);
        EXPECT_EQ(steps, c.loops);
    }
}

TEST_F(TweenTest, YoyoRunsTheEaseBackwards) {
    float v = 0;
    // On the way back the curve is mirrored in time. Both samples are 0.25 s from the turning
    // point, so both read 0.75; easing the return afresh from 1 to 0 would give 0.25 at the second
    // one.
    Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    harness.Frames(15);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
    harness.Frames(30);  // the same moment of the way back
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    int steps = 0;
    // A loop count of -1 means no end, so the total duration is infinite.
    Tween t = Tweens::LocalRotate(a->transform(), 90, 0.25f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    EXPECT_TRUE(std::isinf(t.Duration()));
    harness.Seconds(2.0);
    // 2 s divided by 0.25 s per loop gives 8 finished loops.
    EXPECT_EQ(steps, 8);
    EXPECT_TRUE(t.IsPlaying());
    t.Complete();  // ends at the end of the running loop
    EXPECT_EQ(a->transform().LocalRotation(), 90.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, StartRunsAfterTheDelayAndTakesTheValueThen) {
    int starts = 0;
    // Differs from the position set during the delay. A start value taken at creation would put
    // the half-way point at 2 instead of 2.5.
    a->transform().SetLocalPosition({1, 0, 0});
    auto t =
        Tweens::LocalMove(a->transform(), {3, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] {
            ++starts;
        });
    harness.Frames(15);
    // Moved by something else during the delay: the tween starts from where the object is.
    a->transform().SetLocalPosition({2, 0, 0});
    // Frame 29 is the last one inside the 0.5 s delay, and OnStart belongs to frame 30.
    harness.Frames(14);
    EXPECT_EQ(starts, 0);
    harness.Frames(1);
    EXPECT_EQ(starts, 1);
    harness.Frames(15);
    EXPECT_NEAR(a->transform().LocalPosition().x, 2.5f, 1e-4f);
    // The handle reports the start value that was really used, not the one present at creation.
    EXPECT_EQ(t.StartValue().x, 2.0f);
}

TEST_F(TweenTest, FromAndRelative) {
    // From(): jumps to the given value now and returns to the current one.
    a->transform().SetLocalScale(1.0f);
    Tweens::Scale(a->transform(), 0.0f, 0.5f).SetDelay(0.5f).From();
    // The jump happens inside From(), before a frame runs and although a delay is set, so the
    // object is not seen at its old scale while it waits.
    EXPECT_EQ(a->transform().LocalScale(), Vec3::Zero());
    harness.Frames(29);
    EXPECT_EQ(a->transform().LocalScale(), Vec3::Zero());
    // 29 + 31 frames make up the 0.5 s delay and the 0.5 s tween.
    harness.Frames(31);
    EXPECT_EQ(a->transform().LocalScale(), Vec3::One());

    // From(value): starts there and goes to the given end.
    float x = 5;
    // Reads and writes x through the two functions, and From(20) replaces the 5 it would have
    // started from.
    Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 10, 0.5f).From(20.0f);
    EXPECT_EQ(x, 20.0f);
    harness.Frames(30);
    EXPECT_EQ(x, 10.0f);

    // Relative: the end is an offset from the start value.
    b->transform().SetPosition({1, 1, 0});
    // Starting from y = 1, an offset of 1 ends at 2.
    Tweens::MoveY(b->transform(), 1.0f, 0.5f).SetRelative();
    harness.Frames(30);
    EXPECT_EQ(b->transform().Position(), Vec3(1, 2, 0));

    // A relative From: starts at current + offset and comes back.
    b->transform().SetLocalRotation(10);
    // true makes the value an offset: 10 - 0.5 = 9.5 is the start and the original 10 becomes the
    // end.
    Tweens::LocalRotate(b->transform(), -0.5f, 1.0f).From(true);
    EXPECT_FLOAT_EQ(b->transform().LocalRotation(), 9.5f);
    harness.Frames(60);
    EXPECT_EQ(b->transform().LocalRotation(), 10.0f);
}

TEST_F(TweenTest, TransformTweensSetTheirPropertyExactly) {
    // make builds the tween on the given transform, and check tests the property once it has
    // ended.
    struct Case {
        std::string name;
        std::function<Tween(Transform&)> make;
        std::function<bool(Transform&)> check;
    };
    const Case cases[] = {
        {"Move",
         [](Transform& t) {
             return Tweens::Move(t, {1, 2, 3}, 0.3f);
         },
         [](Transform& t) { return t.Position() == Vec3(1, 2, 3); }},
        {"MoveX", [](Transform& t) { return Tweens::MoveX(t, 4, 0.3f); },
         [](Transform& t) { return t.Position() == Vec3(4, 5, 0); }},
        {"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, -1, 0.3f); },
         [](Transform& t) { return t.LocalPosition() == Vec3(-2, -1, 0); }},
        {"Rotate", [](Transform& t) { return Tweens::Rotate(t, 45, 0.3f); },
         [](Transform& t) { return std::abs(t.Rotation() - 45) < 1e-4f; }},
        {"LocalRotate", [](Transform& t) { return Tweens::LocalRotate(t, -30, 0.3f); },
         [](Transform& t) { return t.LocalRotation() == -30; }},
        {"Scale",
         [](Transform& t) {
             return Tweens::Scale(t, {2, 3, 1}, 0.3f);
         },
         [](Transform& t) { return t.LocalScale() == Vec3(2, 3, 1); }},
        {"ScaleX", [](Transform& t) { return Tweens::ScaleX(t, -1, 0.3f); },
         [](Transform& t) { return t.LocalScale() == Vec3(-1, 1, 1); }},
    };
    for (const Case& c : cases) {
        World::Reset();
        GameObject* parent = GameObject::Create("parent");
        // The raised parent keeps world and local values apart. The child starts at local (-2, 0,
        // 0), which is (-2, 5, 0) in the world, so MoveX has to keep world y at 5 while LocalMoveY
        // leaves local x at -2.
        parent->transform().SetPosition({0, 5, 0});
        GameObject* o = GameObject::Create("o", &parent->transform());
        o->transform().SetLocalPosition({-2, 0, 0});
        Tween t = c.make(o->transform());
        // The tween is made from a transform, but its target is the object that owns it.
        EXPECT_EQ(t.Target(), o);
        // 18 frames are exactly the 0.3 s that every case uses.
        harness.Frames(18);
        EXPECT_TRUE(c.check(o->transform())) << c.name;
    }
}

TEST_F(TweenTest, JumpHopsAlongTheWay) {
    a->transform().SetPosition({0, 1, 0});
    // One hop from x 0 to 2: at half-way the cat is `power` above the straight line.
    Tweens::Jump(a->transform(), {2, 1, 0}, 0.8f, 1, 1.0f).SetEase(Ease::Linear);
    harness.Frames(30);
    EXPECT_NEAR(a->transform().Position().x, 1.0f, 1e-4f);
    // Half-way through a single hop the height is the base 1 plus the power 0.8.
    EXPECT_NEAR(a->transform().Position().y, 1.8f, 1e-4f);
    harness.Frames(30);
    EXPECT_EQ(a->transform().Position(), Vec3(2, 1, 0));

    // Two hops in place (a release): peaks at a quarter and three quarters, down in between.
    b->transform().SetLocalPosition({3, 0, 0});
    // One height per update, so index i belongs to frame i + 1 and heights[14] is the value at
    // 0.25 s.
    std::vector<float> heights;
    Tweens::LocalJump(b->transform(), b->transform().LocalPosition(), 0.1f, 2, 1.0f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { heights.push_back(b->transform().LocalPosition().y); });
    harness.Frames(60);
    // An assertion that ends the test, because the checks below index up to 59.
    ASSERT_EQ(heights.size(), 60u);
    EXPECT_NEAR(heights[14], 0.1f, 1e-4f);
    EXPECT_NEAR(heights[29], 0.0f, 1e-4f);
    EXPECT_NEAR(heights[44], 0.1f, 1e-4f);
    EXPECT_EQ(heights[59], 0.0f);
    EXPECT_EQ(b->transform().LocalPosition().x, 3.0f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTarget) {
    int aCompletes = 0, bCompletes = 0, aKills = 0;
    Tweens::LocalMoveX(a->transform(), 1, 1.0f).OnComplete([&] { ++aCompletes; }).OnKill([&] { ++aKills; });
    Tweens::Scale(a->transform(), 2.0f, 1.0f).OnKill([&] { ++aKills; });
    Tweens::LocalMoveX(b->transform(), 1, 1.0f).OnComplete([&] { ++bCompletes; });
    harness.Frames(30);
    float aX = a->transform().LocalPosition().x;
    EXPECT_TRUE(Tweens::IsTweening(a->transform()));
    // The result is the number of tweens killed: the move and the scale on a, but not the one on
    // b.
    EXPECT_EQ(Tweens::Kill(a->transform()), 2);
    EXPECT_FALSE(Tweens::IsTweening(a->transform()));
    EXPECT_EQ(aKills, 2);
    harness.Frames(40);
    // A plain kill leaves the value where it was instead of moving it to the end.
    EXPECT_EQ(a->transform().LocalPosition().x, aX);
    EXPECT_EQ(aCompletes, 0);
    EXPECT_EQ(bCompletes, 1);
    EXPECT_EQ(b->transform().LocalPosition().x, 1.0f);
    // A null target matches nothing.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenTest, KillByTargetCanCompleteFirst) {
    int completes = 0;
    Tweens::LocalMove(a->transform(), {4, 4, 0}, 1.0f).SetDelay(0.5f).OnComplete([&] { ++completes; });
    Tinted* tint = b->AddComponent<Tinted>();
    Tweens::Fade(
        tint, [tint] { return tint->tint; }, [tint](Color c) { tint->tint = c; }, 0, 1.0f);
    // Only 10 frames in, so the move is still waiting out its 30-frame delay. Killing with
    // complete must still take it to the end and run OnComplete.
    harness.Frames(10);
    EXPECT_EQ(Tweens::Kill(a->transform(), true), 1);
    EXPECT_EQ(a->transform().LocalPosition(), Vec3(4, 4, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::Kill(tint, true), 1);
    // Fade changes the alpha alone and leaves the colour channels as they were.
    EXPECT_EQ(tint->tint, Color::White().WithAlpha(0));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetsTweenIsDroppedWithoutTouchingIt) {
    Tinted* tint = b->AddComponent<Tinted>();
    int calls = 0;
    Tweens::LocalMoveX(a->transform(), 3, 1.0f)
        .OnUpdate([&] { ++calls; })
        .OnComplete([&] { ++calls; })
        .OnKill([&] { ++calls; });
    // The setter writes into the component: run after its death it would be a use after free.
    Tweens::ToColor(
        tint, [tint] { return tint->tint; }, [tint](Color c) { tint->tint = c; }, Color::Black(), 1.0f)
        .OnComplete([&] { ++calls; });
    // The delayed call writes nothing itself; SetTarget ties its life to the component, so it is
    // dropped before its half second is up.
    Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetTarget(tint);
    harness.Frames(10);
    EXPECT_EQ(Tweens::ActiveCount(), 3);
    GameObject::Destroy(a);
    // Only the component is destroyed. Its object b lives on, and that is still enough to end the
    // tweens aimed at the component.
    GameObject::Destroy(tint);
    harness.Frames(1);  // the destroys happen at the end of this frame
    // Taken after the frame of the destroys, because OnUpdate has counted frames until then. From
    // here on no callback may run, OnKill included.
    int before = calls;
    harness.Frames(80);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, HandlesOfDeadTweensAreSafe) {
    // Lasts 6 frames, so it is gone after the 10 below. The calls that follow must all be ignored,
    // without reviving the tween or moving the object.
    Tween t = Tweens::LocalMoveX(a->transform(), 1, 0.1f);
    harness.Frames(10);
    ASSERT_FALSE(t.IsActive());
    t.Play();
    t.Pause();
    t.Restart();
    t.Rewind();
    t.Complete();
    t.Kill(true);
    t.Goto(0.05f, true);
    // The callback must not be run, neither at once for an already finished tween nor later.
    t.OnComplete([] { FAIL(); });
    harness.Frames(10);
    EXPECT_EQ(a->transform().LocalPosition().x, 1.0f);

    // A handle that never referred to a tween accepts the same calls, including chained ones, and
    // reports a duration of 0.
    Tween empty;
    empty.Kill();
    empty.SetDelay(1).SetLoops(3).OnComplete([] {});
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0.0f);
}

TEST_F(TweenTest, KillingItselfInsideItsCallbacks) {
    int updates = 0, kills = 0;
    // Declared before it is assigned so that the lambda can capture it by reference. By the time
    // the callback runs, it holds the finished handle.
    Tween t;
    t = Tweens::LocalMoveX(a->transform(), 1, 1.0f).OnUpdate([&] {
        if (++updates == 5) t.Kill();
    });
    t.OnKill([&] { ++kills; });
    harness.Frames(30);
    // The kill takes effect at once: no update follows the fifth, although 25 more frames run.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(kills, 1);

    // Completing from inside OnUpdate runs OnComplete once.
    int completes = 0;
    Tween u;
    // Completes on its first update, which writes the end value long before the one-second
    // duration is over.
    u = Tweens::LocalMoveY(a->transform(), 1, 1.0f).OnUpdate([&] { u.Complete(); }).OnComplete([&] {
        ++completes;
    });
    harness.Frames(5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a->transform().LocalPosition().y, 1.0f);
}

TEST_F(TweenTest, TweensMadeInCallbacksStartOnTheNextFrame) {
    std::vector<std::int64_t> frames;
    Tweens::LocalMoveX(a->transform(), 1, 0.1f).OnComplete([&] {
        frames.push_back(Time::FrameCount());
        // Created during frame 6, it takes its first step on frame 7 and its sixth on frame 12.
        // Stepping already in the frame that made it would end it on 11.
        Tweens::LocalMoveX(a->transform(), 0, 0.1f).OnComplete([&] { frames.push_back(Time::FrameCount()); });
    });
    harness.Frames(20);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], 6);
    EXPECT_EQ(frames[1], 12);
    EXPECT_EQ(a->transform().LocalPosition().x, 0.0f);
}

TEST_F(TweenTest, PausePlayRestartRewindGoto) {
    float v = 0;
    int completes = 0, starts = 0;
    Tween t = Tweens::Float(0, 1, 1.0f, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++completes; });
    harness.Frames(30);
    t.Pause();
    harness.Frames(30);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The paused frames do not count: 30 before and 30 after the pause add up to the full second.
    harness.Frames(30);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completes, 1);
    // Auto-kill off: it stays, complete, for a restart.
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    // Restart writes the start value immediately rather than on the next frame.
    EXPECT_EQ(v, 0.0f);
    harness.Frames(60);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completes, 2);
    // OnStart runs again after a restart, once for each run.
    EXPECT_EQ(starts, 2);

    // Without a second argument Goto writes the value and leaves the tween paused; passing true
    // lets it play on from there.
    t.Goto(0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-5f);
    t.Goto(0.75f, true);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
    harness.Frames(3);
    EXPECT_TRUE(t.IsPlaying());
    // Returns to the start and stops, so the frames below change nothing.
    t.Rewind();
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    harness.Frames(10);
    EXPECT_EQ(v, 0.0f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    // At scale 0 scaled time stands still, and only tweens that ignore the scale can advance.
    Time::SetTimeScale(0);
    float scaled = 0, unscaled = 0;
    Tweens::Float(0, 1, 0.5f, [&](float x) { scaled = x; });
    Tweens::Float(0, 1, 0.5f, [&](float x) { unscaled = x; }).SetIgnoreTimeScale();
    int unscaledCalls = 0, scaledCalls = 0;
    // The last argument makes the call count unscaled time, so it fires while the scaled one below
    // waits.
    Tweens::DelayedCall(
        0.25f, [&] { ++unscaledCalls; }, true);
    Tweens::DelayedCall(0.25f, [&] { ++scaledCalls; });
    harness.Frames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(unscaledCalls, 1);
    EXPECT_EQ(scaledCalls, 0);
    Time::SetTimeScale(2);
    // At double speed 15 frames cover 0.5 s of scaled time, enough for the waiting tween and call
    // to finish.
    harness.Frames(15);
    EXPECT_EQ(scaled, 1.0f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, DelayedCallRunsOnceOnTheRightFrame) {
    std::vector<std::int64_t> frames;
    Tween call = Tweens::DelayedCall(0.5f, [&] { frames.push_back(Time::FrameCount()); });
    // The wait is reported as the call's duration.
    EXPECT_EQ(call.Duration(), 0.5f);
    harness.Frames(60);
    EXPECT_EQ(frames, std::vector<std::int64_t>{30});
}

TEST_F(TweenTest, CustomCurvesAndKeyCurves) {
    float v = 0;
    // Any function of the progress can serve as an ease. Half-way it gives 0.5^3 = 0.125, scaled
    // by the range of 10 to 1.25.
    Tweens::Float(0, 10, 1.0f, [&](float x) { v = x; }).SetEase([](float t) { return t * t * t; });
    harness.Frames(30);
    EXPECT_NEAR(v, 1.25f, 1e-3f);
    harness.Frames(30);
    EXPECT_EQ(v, 10.0f);

    float w = 0;
    Tweens::Float(0, 1, 1.0f, [&](float x) { w = x; }).SetEase(KeyCurve::EaseInOut01());
    harness.Frames(15);
    // At a quarter of the way the smooth curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(w, 0.15625f, 1e-3f);
}

TEST_F(TweenTest, RoutinesCanWaitForATween) {
    struct Waiter : Component {
        std::int64_t resumedAt = -1;
        // Takes the handle by value, so the coroutine keeps its own copy while it is suspended.
        Routine Wait(Tween t) {
            co_await t.WaitForCompletion();
            resumedAt = Time::FrameCount();
        }
    };
    Waiter* w = a->AddComponent<Waiter>();
    Tween t = Tweens::Scale(b->transform(), 2.0f, 0.5f);
    w->StartRoutine(w->Wait(t));
    harness.Frames(40);
    EXPECT_EQ(w->resumedAt, 31);  // the routines of frame 31 see the tween completed in frame 30
}

TEST_F(TweenTest, CallbacksHoldingTheirOwnHandleDoNotLeak) {
    // Each callback keeps its own tween alive; killing (or the world's reset) must let go of them.
    Tween finished = Tweens::LocalMoveX(a->transform(), 1, 0.1f);
    // The tween stores a callback that holds the tween, a cycle that would keep both alive if
    // ending it did not drop the callback. Inside OnComplete the tween still counts as active.
    finished.OnComplete([finished] { EXPECT_TRUE(finished.IsActive()); });
    // With auto-kill off it stays after finishing, so this cycle is left for the world's reset to
    // break.
    Tween kept = Tweens::LocalMoveY(a->transform(), 1, 0.1f).SetAutoKill(false);
    kept.OnComplete([kept] {});
    Sequence s = Tweens::NewSequence();
    // At 5 s the sequence is still running after the 10 frames, which covers a reset in mid-play.
    s.Append(Tweens::Scale(b->transform(), 2.0f, 5.0f)).OnUpdate([s] {});
    harness.Frames(10);
    EXPECT_FALSE(finished.IsActive());
    EXPECT_TRUE(kept.IsActive());
    World::Reset();
    EXPECT_FALSE(kept.IsActive());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, WorldResetDropsEverything) {
    int calls = 0;
    Tweens::LocalMoveX(a->transform(), 1, 1.0f).OnKill([&] { ++calls; });
    Tweens::DelayedCall(0.2f, [&] { ++calls; });
    Tweens::SetCapacity(200, 125);
    // Setting the capacity leaves the two existing tweens in place.
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    World::Reset();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Long enough for the 0.2 s call to have fired. The count stays 0, so the reset dropped it and
    // ran no OnKill either.
    harness.Frames(30);
    EXPECT_EQ(calls, 0);
}
