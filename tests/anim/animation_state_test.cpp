/*
 * Plays animations of the "rig" skeleton through an AnimationState in steps of one sixtieth of a
 * second, and checks poses, entry lifetimes and the order and timing of notifications. The fixture
 * turns each notification into a line of text with the frame it came in, so comparing one list
 * checks order and timing together. Poses are read by applying the state to a fresh Skeleton. A
 * test sets or queues entries, steps the state, then takes the notes or reads the entry; notes
 * raised by the set call itself carry the number of the last step taken.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "tests/anim/AnimFixture.h"

using namespace engine;

namespace {

// A sixtieth has no exact binary form, so sixty steps can miss 1 s by rounding. The expected frame
// numbers count on the state still reaching the key at 1 s on step 60, neither a frame early nor
// late.
constexpr float FRAME = 1.0f / 60.0f;

// Steps a state frame by frame and writes down every notification with the frame it came in.
class AnimationStateTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        Data = SkeletonData::Load("rig");
        State = std::make_unique<AnimationState>(Data);
        _subs.push_back(
            State->OnStart.Subscribe([this](TrackEntry& e) { Log("start " + e.AnimationName()); }));
        _subs.push_back(
            State->OnComplete.Subscribe([this](TrackEntry& e) { Log("complete " + e.AnimationName()); }));
        _subs.push_back(State->OnEnd.Subscribe([this](TrackEntry& e) { Log("end " + e.AnimationName()); }));
        _subs.push_back(State->OnEvent.Subscribe(
            [this](TrackEntry&, const AnimationEvent& ev) { Log("event " + ev.Data.Name); }));
    }

    // Frame goes up before Update, so whatever the first update raises is noted as frame 1, and
    // frame 0 is left for calls made before stepping.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++Frame;
            State->Update(FRAME);
        }
    }
    void Log(const std::string& what) { Notes.push_back(std::to_string(Frame) + " " + what); }
    // Leaves Notes empty, so the next check sees just what came after this call.
    std::vector<std::string> TakeNotes() { return std::exchange(Notes, {}); }

    // The skeleton is new on each call and starts in the setup pose, so the result depends on the
    // state alone and not on an earlier Apply. The angle is the bone's local one in degrees, which
    // needs no world transform.
    float ArmRotation() {
        Skeleton skeleton(Data);
        State->Apply(skeleton);
        return skeleton.FindBone("arm")->Rotation;
    }

    std::shared_ptr<const SkeletonData> Data;
    std::unique_ptr<AnimationState> State;
    std::vector<std::string> Notes;
    int Frame = 0;

private:
    // Declared last and so destroyed first: the subscriptions go while the state they belong to,
    // and the notes their handlers write to, still exist.
    std::vector<Subscription> _subs;
};

// Seventy steps run ten past the end, which shows that time stops at 1 s, that completion comes
// once, and that no end notification follows it. On frame 60 the last key's event comes before the
// completion.
TEST_F(AnimationStateTest, OneShotCompletesAtItsDurationAndFiresEventsAtTheirTimes) {
    TrackEntry* e = State->SetAnimation(0, "swing", false);
    ASSERT_NE(e, nullptr);
    Step(70);
    // 1 s at 60 frames a second: keys at 0, 0.25, 0.5 and 1 land on frames 1, 15, 30 and 60.
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"0 start swing", "1 event start", "15 event hit",
                                                     "30 event hit", "60 event done", "60 complete swing"}));
    EXPECT_EQ(e->CompletedLoops(), 1);
    EXPECT_FALSE(e->IsEnded()) << "a finished one-shot holds its last frame until replaced";
    EXPECT_FLOAT_EQ(e->AnimationTime(), 1.0f);
    EXPECT_NEAR(ArmRotation(), 90, 1e-4);
}

TEST_F(AnimationStateTest, LoopingEntryCompletesEachLoopAndEndsOnlyWhenReplaced) {
    TrackEntry* e = State->SetAnimation(0, "swing", true);
    // 150 steps are 2.5 s: two whole loops and half of a third, hence completions on frames 60 and
    // 120 and an animation time of 0.5 s.
    Step(150);
    std::vector<std::string> completes, hits;
    for (auto& n : Notes) {
        if (n.find("complete") != std::string::npos) completes.push_back(n);
        if (n.find("event start") != std::string::npos) hits.push_back(n);
    }
    EXPECT_EQ(completes, (std::vector<std::string>{"60 complete swing", "120 complete swing"}));
    EXPECT_EQ(hits, (std::vector<std::string>{"1 event start", "60 event start", "120 event start"}))
        << "the key at 0 of the next loop comes with the loop's end";
    EXPECT_EQ(ErrorsMentioning("swing"), 0);
    EXPECT_NEAR(e->AnimationTime(), 0.5f, 1e-4);
    EXPECT_FALSE(e->IsEnded());
    // Drops the loop's notes so that the next list holds only what the replacement raises.
    TakeNotes();

    // Watches the entry without keeping it alive. The plain pointer e must not be used after the
    // step below, which frees the entry.
    Weak<TrackEntry> old(e);
    State->SetAnimation(0, "lift", false);
    // Replacing notifies inside the call, without waiting for an update: the old entry ends before
    // the new one starts, both under frame 150. The old entry can still be read until the next
    // step.
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"150 end swing", "150 start lift"}));
    EXPECT_TRUE(old->IsEnded());
    Step(1);
    EXPECT_FALSE(old) << "freed once it no longer mixes";
}

struct ScaleCase {
    // The factors multiply, so the 0.5 s "lift" completes on frame 30 / (entryScale * stateScale):
    // 0.5 and 1 give 60, 2 and 0.5 give 30 again.
    float entryScale, stateScale;
    int completeFrame;  // 0: never within the test
};

class TimeScaleTest : public AnimationStateTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, EntryAndStateScalesMultiply) {
    auto [entryScale, stateScale, completeFrame] = GetParam();
    TrackEntry* e = State->SetAnimation(0, "lift", false);  // 0.5 s
    e->TimeScale = entryScale;
    State->TimeScale = stateScale;
    // Zero means not complete yet, and it also ends the loop at the first complete frame. If the
    // entry never completes, it stays 0 and matches the table's 0. The limit of 200 is well past
    // the slowest finishing case, 60.
    int completedAt = 0;
    for (int f = 1; f <= 200 && !completedAt; ++f) {
        Step(1);
        if (e->IsComplete()) completedAt = f;
    }
    EXPECT_EQ(completedAt, completeFrame);
    if (completeFrame == 0) {
        EXPECT_FLOAT_EQ(e->AnimationTime(), 0.0f) << "frozen in place";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeScaleTest,
                         ::testing::Values(ScaleCase{1, 1, 30}, ScaleCase{0.5f, 1, 60}, ScaleCase{2, 1, 15},
                                           ScaleCase{1, 0.5f, 60}, ScaleCase{2, 0.5f, 30},
                                           ScaleCase{0, 1, 0}));

TEST_F(AnimationStateTest, FrozenEntryResumesWhereItStopped) {
    TrackEntry* e = State->SetAnimation(0, "swing", false);
    // Thirty steps reach 0.5 s, half of the swing's 90 degrees. The hundred frozen steps must add
    // nothing, so thirty more reach exactly the 1 s end.
    Step(30);
    e->TimeScale = 0;
    Step(100);
    EXPECT_NEAR(e->AnimationTime(), 0.5f, 1e-4);
    EXPECT_NEAR(ArmRotation(), 45, 1e-3);
    e->TimeScale = 1;
    Step(30);
    EXPECT_TRUE(e->IsComplete());
}

TEST_F(AnimationStateTest, QueuedEntryStartsAfterThePreviousCompletesPlusItsDelay) {
    State->SetAnimation(0, "lift", false);  // 0.5 s: completes on frame 30
    // The delay counts from the completion of the entry before: 0.5 s + 0.25 s = 0.75 s, frame 45.
    // Until then the finished "lift" stays current, so its end comes on frame 45 and not on 30.
    TrackEntry* next = State->AddAnimation(0, "swing", false, 0.25f);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->HasStarted());
    Step(45);
    std::vector<std::string> notes = TakeNotes();
    EXPECT_EQ(notes, (std::vector<std::string>{"0 start lift", "30 complete lift", "45 end lift",
                                               "45 start swing"}));
    EXPECT_EQ(State->GetCurrent(0), next);
}

TEST_F(AnimationStateTest, AddOnEmptyTrackWaitsItsDelay) {
    // With nothing to wait for, the delay counts from the call: 0.5 s is 30 steps, so the track is
    // still empty after 29. The entry returned here is the same one that later becomes current.
    TrackEntry* e = State->AddAnimation(1, "lift", false, 0.5f);
    Step(29);
    EXPECT_EQ(State->GetCurrent(1), nullptr);
    Step(1);
    EXPECT_EQ(State->GetCurrent(1), e);
}

TEST_F(AnimationStateTest, ReplacingOrClearingEndsQueuedEntriesToo) {
    State->SetAnimation(0, "swing", true);
    TrackEntry* queued = State->AddAnimation(0, "lift", false, 0);
    Weak<TrackEntry> weak(queued);
    TakeNotes();
    State->ClearTrack(0);
    // The queued entry ends before the playing one, and it gets an end although it never started.
    // Both are reported within ClearTrack, and the queued entry is freed at once rather than at
    // the next update.
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"0 end lift", "0 end swing"}));
    EXPECT_FALSE(weak) << "nobody can await an entry that will never play";
    EXPECT_EQ(State->GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksAreReportedOnceAndPlayNothing) {
    State->SetAnimation(0, "swing", true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(State->SetAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(ErrorsMentioning("dance"), 1) << "an idle loop asking every frame must not flood the log";
    EXPECT_EQ(State->GetCurrent(0)->AnimationName(), "swing") << "the track is left as it was";
    // Valid tracks run from 0 to MAX_TRACKS - 1, so this call and the next try the nearest index
    // outside either end.
    EXPECT_EQ(State->SetAnimation(-1, "swing", true), nullptr);
    EXPECT_EQ(State->SetAnimation(AnimationState::MAX_TRACKS, "swing", true), nullptr);
    EXPECT_EQ(State->AddAnimation(0, "dance", true, 0), nullptr);
    State->ClearTrack(99);
    EXPECT_GE(ErrorsMentioning("track"), 2);
}

TEST_F(AnimationStateTest, EmptyAnimationFadesBackToTheSetupPose) {
    State->SetAnimation(0, "swing", false);
    Step(60);
    EXPECT_NEAR(ArmRotation(), 90, 1e-3);
    TrackEntry* empty = State->SetEmptyAnimation(0, 0.5f);
    // Fifteen of the fade's thirty steps give a mix of 0.5, so the held 90 degrees count half: 45.
    // After all thirty the old entry is out of the mix and MixingFrom is null.
    Step(15);
    EXPECT_NEAR(empty->MixAlpha(), 0.5f, 1e-4);
    EXPECT_NEAR(ArmRotation(), 45, 0.5) << "halfway between the held end frame and the setup pose";
    Step(15);
    EXPECT_NEAR(ArmRotation(), 0, 1e-3);
    EXPECT_EQ(empty->MixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, CrossFadeBlendsOnlyForTheMixDuration) {
    // The mix is set for the pair before "lift" starts, and the new entry takes it over as its
    // MixDuration. 0.2 s is twelve steps, so after six both count half: the arm at 90 / 2 = 45,
    // the root at 2 / 2 = 1.
    State->SetMix("swing", "lift", 0.2f);
    State->SetAnimation(0, "swing", false);
    Step(60);
    TrackEntry* lift = State->SetAnimation(0, "lift", false);
    EXPECT_FLOAT_EQ(lift->MixDuration, 0.2f);
    Step(6);
    Skeleton skeleton(Data);
    State->Apply(skeleton);
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation, 45, 0.5) << "swing fading out";
    EXPECT_NEAR(skeleton.FindBone("root")->Y, 1, 0.05) << "lift fading in";
    Step(6);
    Skeleton after(Data);
    State->Apply(after);
    EXPECT_NEAR(after.FindBone("arm")->Rotation, 0, 1e-4);
    EXPECT_NEAR(after.FindBone("root")->Y, 2, 1e-4);
}

// Two tracks pose the same skeleton together: "hop" moves and scales the arm bone while "blink"
// changes the arm slot. Each moment gets a new skeleton, so no value can linger from the one
// before.
TEST_F(AnimationStateTest, SteppedAndEasedKeysAndSlotTimelines) {
    State->SetAnimation(0, "hop", false);
    State->SetAnimation(1, "blink", false);
    Step(15);  // 0.25 s
    Skeleton a(Data);
    State->Apply(a);
    EXPECT_FLOAT_EQ(a.FindBone("arm")->Y, 0) << "stepped: holds until the next key";
    EXPECT_NEAR(a.FindBone("arm")->ScaleX, 1 + 2 * 0.0625f, 1e-3) << "in-quad at a quarter";
    EXPECT_EQ(a.FindSlot("arm")->Attachment, "stick");
    EXPECT_NEAR(a.FindSlot("arm")->Tint.g, 0.75f, 1e-3);
    Step(15);
    Skeleton b(Data);
    State->Apply(b);
    EXPECT_FLOAT_EQ(b.FindBone("arm")->Y, 1);
    EXPECT_EQ(b.FindSlot("arm")->Attachment, "stick_alt");
    Step(15);
    Skeleton c(Data);
    State->Apply(c);
    EXPECT_EQ(c.FindSlot("arm")->Attachment, "") << "an empty key hides the slot";
    EXPECT_EQ(c.AttachmentOf(*c.FindSlot("arm")), nullptr);
}

TEST_F(AnimationStateTest, HandlersMaySetAndClearAnimationsWhileBeingNotified) {
    std::vector<Subscription> subs;
    TrackEntry* first = State->SetAnimation(0, "lift", false);
    // The entry's handler replaces "lift" before the state's handler has noted the completion, yet
    // "complete lift" is still listed ahead of the end and start. Notifications raised inside a
    // handler therefore wait until the current one has reached all its handlers.
    subs.push_back(
        first->OnComplete.Subscribe([this](TrackEntry&) { State->SetAnimation(0, "swing", false); }));
    subs.push_back(first->OnEnd.Subscribe([this](TrackEntry& ended) {
        // The ended entry is still alive for its handlers.
        Log("handler saw " + ended.AnimationName());
        State->ClearTrack(1);
    }));
    Step(30);
    ASSERT_NE(State->GetCurrent(0), nullptr);
    EXPECT_EQ(State->GetCurrent(0)->AnimationName(), "swing");
    std::vector<std::string> notes = TakeNotes();
    // The entry's own handlers come before the state's.
    EXPECT_EQ(notes, (std::vector<std::string>{"0 start lift", "30 complete lift", "30 handler saw lift",
                                               "30 end lift", "30 start swing"}));
}

TEST_F(AnimationStateTest, HugeTimeStepOnALoopStaysBounded) {
    TrackEntry* e = State->SetAnimation(0, "lift", true);
    // 1e6 s of a 0.5 s loop are 2,000,000 loops in one update. CompletedLoops must count them all,
    // while the notifications are capped, here at no more than 2 + 2 * 101 = 204 notes.
    State->Update(1e6f);
    EXPECT_EQ(e->CompletedLoops(), 2000000);
    EXPECT_LE(Notes.size(), 2 + 2 * 101u);
}

}  // namespace
