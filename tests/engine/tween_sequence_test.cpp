/*
 * Checks sequences, which place tweens, intervals and callbacks on one timeline and play them as a
 * unit. The tests build a sequence, step the harness by whole frames of 1/60 s and compare
 * positions and callback frames with times worked out by hand. Once added, a tween is driven by
 * its sequence and no longer by its own handle. Building has to be finished before the first frame
 * runs, since a started sequence takes no more parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Fixture with two objects and an event log. The harness is declared first, so it is constructed
// before the Create calls run and destroyed after the log.
class SequenceTest : public ::testing::Test {
protected:
    testing_support::Harness harness;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    std::vector<std::pair<std::string, std::int64_t>> log;

    // Makes a callback that logs its label with the current frame. It keeps its own copy of the
    // text but refers to the fixture through this, so it must not run after the test ends.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.emplace_back(what, Time::FrameCount()); };
    }
    Transform& A() { return a->transform(); }
    Transform& B() { return b->transform(); }
};

using Events = std::vector<std::pair<std::string, std::int64_t>>;

}  // namespace

TEST_F(SequenceTest, TimingIsTheSumOfItsParts) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f)
                 .SetEase(Ease::Linear)
                 .OnStart(Note("a start"))
                 .OnComplete(Note("a done")))
        .Append(Tweens::LocalMoveX(A(), 2, 0.25f)
                    .SetDelay(0.25f)
                    .OnStart(Note("b start"))
                    .OnComplete(Note("b done")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("call"))
        .OnStart(Note("seq start"))
        .OnComplete(Note("seq done"));
    // The delay counts as part of the second tween's slot: 0.5 + (0.25 + 0.25) + 0.25 = 1.25 s, or
    // 75 frames.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    harness.Frames(15);
    EXPECT_NEAR(A().LocalPosition().x, 0.5f, 1e-4f);
    // Runs to frame 95, well past the end at 75, so a callback that fired twice would appear in
    // the log.
    harness.Frames(80);
    // The second move waits its own delay inside its slot, then starts from where the first ended.
    EXPECT_EQ(log, (Events{{"seq start", 1},
                           {"a start", 1},
                           {"a done", 30},
                           {"b start", 45},
                           {"b done", 60},
                           {"call", 75},
                           {"seq done", 75}}));
    EXPECT_EQ(A().LocalPosition().x, 2.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, JoinInsertAndPrepend) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveY(A(), 1, 0.25f).OnComplete(Note("y done")))
        .Insert(0.75f, Tweens::Scale(A(), 2.0f, 0.5f).OnComplete(Note("scale done")))
        .PrependInterval(0.5f)
        .InsertCallback(1.0f, Note("at 1"))
        .PrependCallback(Note("first"));
    // The inserted scale ends at 0.75 + 0.5 = 1.25 s, and the prepended interval shifts it to 1.75
    // s. The callback inserted afterwards at 1.0 is not shifted and fires on frame 60.
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    // Frame 29 is still inside the prepended half second, so neither move has begun.
    harness.Frames(29);
    EXPECT_EQ(A().LocalPosition(), Vec3::Zero());
    harness.Frames(16);  // 0.75 s
    EXPECT_EQ(A().LocalPosition().y, 1.0f);
    EXPECT_NEAR(A().LocalPosition().x, 0.5f, 1e-4f);
    harness.Frames(60);
    EXPECT_EQ(A().LocalPosition(), Vec3(1, 1, 0));
    EXPECT_EQ(A().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(log, (Events{{"first", 1}, {"y done", 45}, {"at 1", 60}, {"scale done", 105}}));
}

TEST_F(SequenceTest, LoopsRestartOrYoyo) {
    // endX is the position after the last loop, and calls is how often the callback at 0.25 s
    // should fire.
    struct Case {
        LoopType type;
        int loops;
        float endX;
        int calls;
    };
    // A yoyo passes the callback backwards on every second loop, which does not count: two loops
    // give 1 call and three give 2.
    const Case cases[] = {
        {LoopType::Restart, 2, 1, 2}, {LoopType::Restart, 3, 1, 3},     {LoopType::Yoyo, 2, 0, 1},
        {LoopType::Yoyo, 3, 1, 2},    {LoopType::Incremental, 2, 1, 2},  // a sequence restarts
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so each starts from a reset world with an object of its
        // own.
        World::Reset();
        GameObject* o = GameObject::Create("o");
        int calls = 0, steps = 0, completes = 0;
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::LocalMoveX(o->transform(), 1, 0.5f).SetEase(Ease::Linear))
            .InsertCallback(0.25f, [&] { ++calls; })
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        harness.Frames(45);  // half-way through the second loop
        EXPECT_NEAR(o->transform().LocalPosition().x, 0.5f, 1e-4f);
        // Brings the total to 30 * loops - 1 frames, one short of the end, so early completion is
        // caught here and late completion after the next frame.
        harness.Frames(30 * c.loops - 46);
        EXPECT_EQ(completes, 0);
        harness.Frames(1);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(o->transform().LocalPosition().x, c.endX) << int(c.type) << "x" << c.loops;
        // Callbacks fire when passed forwards.
        EXPECT_EQ(calls, c.calls) << int(c.type) << "x" << c.loops;
    }
}

TEST_F(SequenceTest, NestedSequences) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMoveX(A(), 1, 0.25f).OnComplete(Note("x")))
        .Append(Tweens::LocalMoveY(A(), 1, 0.25f).OnComplete(Note("y")))
        .OnComplete(Note("inner"));
    Sequence outer = Tweens::NewSequence();
    outer.AppendInterval(0.25f).Append(inner).AppendCallback(Note("after")).SetLoops(2);
    EXPECT_TRUE(inner.IsNested());
    // One pass lasts 0.25 + 0.5 = 0.75 s, and two passes make 1.5 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    // A nested tween takes no orders of its own.
    inner.Pause();
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    harness.Frames(90);
    // On a shared frame the child's completion comes first, then its sequence's, then the callback
    // placed after it. The second pass repeats the same events 45 frames later.
    EXPECT_EQ(log, (Events{{"x", 30},
                           {"y", 45},
                           {"inner", 45},
                           {"after", 45},
                           {"x", 75},
                           {"y", 90},
                           {"inner", 90},
                           {"after", 90}}));
    EXPECT_EQ(A().LocalPosition(), Vec3(1, 1, 0));
    // The inner sequence lives as long as the outer one, not just until its own first completion.
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillByTargetReachesSequencesHoldingItsTweens) {
    int completes = 0, kills = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f))
        .Join(Tweens::LocalMoveX(B(), 1, 0.5f))
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    Tween other = Tweens::LocalMoveY(A(), 1, 0.5f);
    harness.Frames(10);
    float ax = A().LocalPosition().x;
    // Returns 1 because the sequence is killed as a whole and counted once, although only one of
    // its two tweens moves b.
    EXPECT_EQ(Tweens::Kill(B()), 1);
    EXPECT_EQ(kills, 1);
    harness.Frames(30);
    // The tween on a stopped too, since it belonged to the killed sequence.
    EXPECT_EQ(A().LocalPosition().x, ax);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(A().LocalPosition().y, 1.0f);  // not part of the sequence
    EXPECT_FALSE(other.IsActive());

    // A sequence can have a target of its own, and kill-with-complete finishes every part.
    Sequence t = Tweens::NewSequence();
    t.Append(Tweens::LocalMoveX(B(), 5, 0.5f)).Append(Tweens::LocalMoveY(B(), 5, 0.5f)).SetTarget(a);
    harness.Frames(5);
    // Matches through the sequence's own target, as its tweens move b. The separate tween on a
    // ended earlier, so it adds nothing to the count.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_EQ(B().LocalPosition(), Vec3(5, 5, 0));
}

// Losing one target ends the whole sequence, even while the tween on the surviving object is
// playing. Unlike an explicit kill, this does not run OnKill.
TEST_F(SequenceTest, ADestroyedTargetKillsItsSequenceSilently) {
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f))
        .Append(Tweens::LocalMoveX(B(), 1, 0.5f))
        .AppendCallback([&] { ++calls; })
        .OnComplete([&] { ++calls; })
        .OnKill([&] { ++calls; });
    harness.Frames(10);
    GameObject::Destroy(b);
    // Goes beyond the full length of 60 frames, so the callback and completion would have fired
    // had the sequence lived.
    harness.Frames(80);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EasedTimeline) {
    float v = 0;
    Sequence s = Tweens::NewSequence();
    // The outer ease bends the sequence's time, not the value: half-way through, OutQuad gives
    // 0.75, and the linear child shows that as 0.75.
    s.Append(Tweens::Float(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear)).SetEase(Ease::OutQuad);
    harness.Frames(30);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
    harness.Frames(30);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(SequenceTest, RestartRewindAndCompleteAKeptSequence) {
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f))
        .Append(Tweens::Scale(A(), 3.0f, 0.5f))
        .AppendCallback([&] { ++calls; })
        .SetAutoKill(false);
    harness.Frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.IsComplete());
    // Both properties return to their start values at once, before another frame runs.
    s.Restart();
    EXPECT_EQ(A().LocalPosition().x, 0.0f);
    EXPECT_EQ(A().LocalScale(), Vec3::One());
    // 0.75 s: the move has ended and the scale is half-way, so the callback at 1 s has not fired
    // again.
    harness.Frames(45);
    EXPECT_EQ(A().LocalPosition().x, 1.0f);
    s.Rewind();
    EXPECT_EQ(A().LocalPosition().x, 0.0f);
    EXPECT_EQ(A().LocalScale(), Vec3::One());
    // A rewound sequence stays stopped until told to play.
    harness.Frames(10);
    EXPECT_EQ(A().LocalPosition().x, 0.0f);
    s.Complete();
    EXPECT_EQ(A().LocalPosition().x, 1.0f);
    EXPECT_EQ(A().LocalScale(), Vec3(3, 3, 3));
    // Complete also runs the callbacks that playback had not reached, which takes the count from 1
    // to 2.
    EXPECT_EQ(calls, 2);
    s.Kill();
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AddingOnceStartedIsRefused) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(A(), 1, 0.5f));
    // One frame is enough to start the sequence and close it to new parts.
    harness.Frames(1);
    Tween late = Tweens::LocalMoveY(B(), 1, 0.25f);
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    EXPECT_FALSE(late.IsNested());
    harness.Frames(15);
    EXPECT_EQ(B().LocalPosition().y, 1.0f);  // it ran on its own

    // A sequence cannot hold itself, nor a tween already in another sequence.
    Sequence t = Tweens::NewSequence();
    Sequence u = Tweens::NewSequence();
    Tween x = Tweens::LocalMoveX(B(), 2, 0.25f);
    t.Append(t).Append(x);
    u.Append(x);
    // Only x counts here: the attempt to append t to itself added no length.
    EXPECT_FLOAT_EQ(t.Duration(), 0.25f);
    // x already belongs to t, so u stays empty.
    EXPECT_FLOAT_EQ(u.Duration(), 0.0f);
}

TEST_F(SequenceTest, EndlessChildCountsAsOneLoop) {
    Sequence s = Tweens::NewSequence();
    // An endless child would give the timeline no end, so a single 0.25 s pass is used, and the
    // sequence finishes after 15 frames.
    s.Append(Tweens::LocalMoveX(A(), 1, 0.25f).SetLoops(-1));
    EXPECT_FLOAT_EQ(s.Duration(), 0.25f);
    harness.Frames(20);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(A().LocalPosition().x, 1.0f);
}
