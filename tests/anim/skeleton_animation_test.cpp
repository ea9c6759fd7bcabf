/*
 * Runs SkeletonAnimation as a component of game objects in a stepping world and checks what it
 * draws, forwards and lets others wait for. A test adds the component with a skeleton name and, if
 * wanted, a skin, an animation and a loop flag, lets frames pass, then reads its state and
 * skeleton or submits it to a DrawList. Routines that wait on a track entry and a BoneFollower
 * hang on the component from outside, so they are also tested with the entry replaced and the
 * skeleton's object destroyed. Expected frame numbers rest on sixty frames a second.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/BoneFollower.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/WaitForTrack.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "tests/anim/AnimFixture.h"

using namespace engine;

namespace {

using SkeletonAnimationTest = AnimFixture;

// All that the showcase needs for an animated cat.
TEST_F(SkeletonAnimationTest, CatWithSkinAndLoopingIdleIsOneLine) {
    // The cat skeletons belong to the game's assets, so these are selected before the component
    // loads one.
    UseGameAssets();
    GameObject* object = GameObject::Create("cat");
    auto* cat = object->AddComponent<SkeletonAnimation>("cat_1", "1", "idle", true);
    ASSERT_TRUE(cat->IsValid());
    TrackEntry* idle = cat->State().GetCurrent(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->AnimationName(), "idle");
    EXPECT_TRUE(idle->Loop);
    EXPECT_EQ(cat->GetSkeleton().SkinName(), "1");

    Frames.Seconds(5);
    // Two loops within 5 s need an idle of at most about 2.5 s. That is tighter than the 4 s which
    // the skeleton data test allows, so a longer idle could pass there and fail here.
    EXPECT_GE(idle->CompletedLoops(), 2);
    EXPECT_FALSE(idle->IsEnded());

    DrawList list;
    cat->SetLayer(1);
    cat->SetOrder(3);
    cat->Submit(list);
    // Items come in drawing order, back to front, so index 3 below is the head. A slot added in
    // front of it would shift that index.
    ASSERT_EQ(list.Size(), 5u) << "shadow, tail, body, head, eyes";
    for (const auto& item : list.Items()) {
        EXPECT_EQ(item.Layer, 1);
        EXPECT_EQ(item.Order, 3);
    }
    // The head is drawn above the body, near the top of a 1.4 unit cat.
    EXPECT_GT(list.Items()[3].Matrix.ty, 0.8f);
    EXPECT_LT(list.Items()[3].Matrix.ty, 1.3f);
}

TEST_F(SkeletonAnimationTest, MirroredObjectMirrorsEverySlot) {
    UseGameAssets();
    GameObject* object = GameObject::Create("cat");
    auto* cat = object->AddComponent<SkeletonAnimation>("cat_2", "1");
    DrawList plain;
    // No animation is playing, so both lists show the setup pose and differ by the mirroring
    // alone.
    cat->Submit(plain);
    object->transform().SetLocalScale(Vec3{-1, 1, 1});
    Frames.Frames(1);
    DrawList mirrored;
    cat->Submit(mirrored);
    ASSERT_EQ(plain.Size(), mirrored.Size());
    for (std::size_t i = 0; i < plain.Size(); ++i) {
        // The object stands at the origin, so mirroring simply negates each x. A negative product
        // of determinants means that the picture itself is flipped, not just moved to the other
        // side.
        EXPECT_NEAR(mirrored.Items()[i].Matrix.tx, -plain.Items()[i].Matrix.tx, 1e-5);
        EXPECT_LT(mirrored.Items()[i].Matrix.Determinant() * plain.Items()[i].Matrix.Determinant(), 0);
    }
}

TEST_F(SkeletonAnimationTest, MissingSkeletonDrawsAPlaceholderAndNeverCrashes) {
    GameObject* object = GameObject::Create("ghost");
    auto* ghost = object->AddComponent<SkeletonAnimation>("no_such_skeleton", "c1a", "idle", true);
    EXPECT_FALSE(ghost->IsValid());
    EXPECT_EQ(ErrorsMentioning("no_such_skeleton"), 1 + 1 + 1) << "load, skin and animation each say so";
    EXPECT_EQ(ghost->State().GetCurrent(0), nullptr);
    Frames.Frames(3);
    DrawList list;
    ghost->Submit(list);
    // A skeleton that failed to load still submits one item, so the gap shows on screen. Bone
    // queries report failure through their return value.
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_TRUE(list.Items()[0].Picture && list.Items()[0].Picture->IsPlaceholder());
    Affine2D world;
    EXPECT_FALSE(ghost->BoneToWorld("root", world));
}

TEST_F(SkeletonAnimationTest, SkinSwitchShowsAtOnceAndSetupPoseDropsAnimatedSlots) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig", "red");
    rig->SetAnimation(0, "blink", false);
    // Fifty frames are about 0.83 s, after the key that hides the arm. The finished "blink" holds
    // that key, so the track is cleared before the slots are reset; otherwise applying it again
    // would hide the arm once more.
    Frames.Frames(50);  // past the key that hides the arm
    EXPECT_EQ(rig->GetSkeleton().FindSlot("arm")->Attachment, "");
    rig->State().ClearTrack(0);
    rig->SetSkin("blue");
    rig->SetSlotsToSetupPose();
    EXPECT_EQ(rig->GetSkeleton().FindSlot("arm")->Attachment, "stick");
    DrawList list;
    rig->Submit(list);
    // Base, arm and hand. The hand counts only because "blue" gives it an attachment; the default
    // skin has none for it.
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(rig->GetSkeleton().AttachmentOf(*rig->GetSkeleton().FindSlot("hand"))->Sprite, "cat/c2a_head");
}

TEST_F(SkeletonAnimationTest, ComponentTimeScaleAndGameTimeDriveTheState) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig", "", "lift", false);
    // Half speed stretches the 0.5 s "lift" to sixty frames, so it is unfinished after 59 and
    // complete after one more.
    rig->TimeScale = 0.5f;
    Frames.Frames(59);
    EXPECT_FALSE(rig->State().GetCurrent(0)->IsComplete());
    Frames.Frames(1);
    EXPECT_TRUE(rig->State().GetCurrent(0)->IsComplete());

    TrackEntry* again = rig->SetAnimation(0, "lift", false);
    rig->TimeScale = 1;
    // At full component speed sixty frames would finish "lift" twice over, so an incomplete entry
    // shows that the game's time scale reaches the state too.
    Time::SetTimeScale(0);
    Frames.Frames(60);
    EXPECT_FALSE(again->IsComplete()) << "a paused game pauses its skeletons";
    // The time scale is global and outlives this test, so it goes back to 1 for whatever runs
    // next.
    Time::SetTimeScale(1);
}

TEST_F(SkeletonAnimationTest, ForwardsNamedEventsAtTheirFrames) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig");
    std::vector<std::pair<std::int64_t, std::string>> seen;
    Subscription sub = rig->OnAnimationEvent.Subscribe([&](TrackEntry&, const AnimationEvent& ev) {
        // Notes the frame along with the key's number. The two "hit" keys share a name but differ
        // in their data: 3 is the event's declared default, 7 is set by the key itself.
        seen.emplace_back(Time::FrameCount(), ev.Data.Name + ":" + std::to_string(ev.Data.Int));
    });
    rig->SetAnimation(0, "swing", false);
    Frames.Frames(61);
    EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::string>>{
                        {1, "start:0"}, {15, "hit:3"}, {30, "hit:7"}, {60, "done:0"}}));
}

// A routine that plays a one-shot and waits for it, as the idle loop and the lock sequences do.
class Waiter : public Component {
public:
    SkeletonAnimation* Skeleton = nullptr;
    std::vector<std::int64_t> ResumedAt;
    TrackEntry* Entry = nullptr;

    // The routine keeps the pointer in name, not a copy of the text, so callers pass string
    // literals. Entry is set before the wait begins, and each finished wait adds one frame number
    // to ResumedAt.
    Routine PlayAndWait(const char* name, bool loop) {
        Entry = Skeleton->SetAnimation(0, name, loop);
        co_await WaitForTrack(Entry);
        ResumedAt.push_back(Time::FrameCount());
    }
};

TEST_F(SkeletonAnimationTest, RoutineResumesWhenTheEntryCompletes) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig");
    auto* waiter = object->AddComponent<Waiter>();
    waiter->Skeleton = rig;
    waiter->StartRoutine(waiter->PlayAndWait("lift", false));
    Frames.Frames(29);
    EXPECT_TRUE(waiter->ResumedAt.empty());
    Frames.Frames(1);
    // The routine goes on in the very frame in which the 0.5 s entry completes, not in the one
    // after.
    EXPECT_EQ(waiter->ResumedAt, std::vector<std::int64_t>{30});
}

TEST_F(SkeletonAnimationTest, WaitOnALoopEndsAtItsNextLoopEnd) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig");
    auto* waiter = object->AddComponent<Waiter>();
    waiter->Skeleton = rig;
    waiter->StartRoutine(waiter->PlayAndWait("lift", true));
    // Forty frames lie between the first loop end at 30 and the second at 60. A looping entry does
    // not end by itself, so a wait for its end alone would hang here.
    Frames.Frames(40);
    EXPECT_EQ(waiter->ResumedAt, std::vector<std::int64_t>{30});
}

TEST_F(SkeletonAnimationTest, RoutineResumesWhenTheEntryIsReplacedOrItsSkeletonDestroyed) {
    GameObject* object = GameObject::Create("rig");
    auto* rig = object->AddComponent<SkeletonAnimation>("rig");
    // The waiter lives on an object of its own, so destroying the skeleton's object leaves its
    // routine running and able to notice the loss.
    GameObject* other = GameObject::Create("waiter");
    auto* waiter = other->AddComponent<Waiter>();
    waiter->Skeleton = rig;
    waiter->StartRoutine(waiter->PlayAndWait("swing", true));
    Frames.Frames(5);
    rig->SetAnimation(0, "lift", false);
    Frames.Frames(1);
    EXPECT_EQ(waiter->ResumedAt.size(), 1u) << "replaced: ended";

    waiter->StartRoutine(waiter->PlayAndWait("swing", false));
    // Five frames into a 1 s swing the entry cannot have completed, so the destruction is what
    // ends this wait. After it the waiter's Skeleton pointer is stale and must not be used to play
    // anything.
    Frames.Frames(5);
    GameObject::Destroy(object);
    Frames.Frames(2);
    EXPECT_EQ(waiter->ResumedAt.size(), 2u) << "skeleton gone: the wait is over, not stuck";

    // The lambda captures nothing, so the routine does not depend on the temporary closure, which
    // is gone after this statement. A null entry, as SetAnimation returns for an unknown name,
    // must end the wait instead of blocking it.
    waiter->StartRoutine([]() -> Routine { co_await WaitForTrack(nullptr); }());
    Frames.Frames(1);
    EXPECT_EQ(World::Get().RunningRoutineCount(), 0u);
}

TEST_F(SkeletonAnimationTest, BoneFollowerTracksPositionAndRotationOfItsBone) {
    GameObject* object = GameObject::Create("rig");
    object->transform().SetLocalPosition({3, 1, 0});
    auto* rig = object->AddComponent<SkeletonAnimation>("rig", "", "swing", false);
    GameObject* badge = GameObject::Create("badge");
    badge->transform().SetLocalPosition({0, 0, 5});
    auto* follower = badge->AddComponent<BoneFollower>();
    follower->SetBone(rig, "hand");

    // Called by hand to check the position before any frame has run; afterwards the follower keeps
    // up by itself as frames pass.
    follower->Follow();
    EXPECT_NEAR(badge->transform().Position().x, 5, 1e-3) << "root + arm 1 + hand 1";
    EXPECT_NEAR(badge->transform().Position().y, 1, 1e-3);
    EXPECT_FLOAT_EQ(badge->transform().Position().z, 5) << "depth is the follower's own";

    // The arm turns about its own joint at (4, 1), and the hand sits one unit along it, so it
    // moves from (5, 1) to (4, 2).
    Frames.Frames(60);  // the arm has turned 90 degrees
    EXPECT_NEAR(badge->transform().Position().x, 4, 1e-3);
    EXPECT_NEAR(badge->transform().Position().y, 2, 1e-3);
    EXPECT_NEAR(badge->transform().Rotation(), 90, 0.01);

    // Mirroring turns about the object's x of 3: the arm's joint goes from 4 to 2 and the hand
    // above it follows. The angle changes sign with it.
    object->transform().SetLocalScale(Vec3{-1, 1, 1});
    Frames.Frames(1);
    EXPECT_NEAR(badge->transform().Position().x, 2, 1e-3) << "mirrored skeleton";
    EXPECT_NEAR(badge->transform().Rotation(), -90, 0.01);

    follower->SetBone(rig, "elbow");
    // Three frames look for the unknown bone, but it is reported once.
    Frames.Frames(3);
    EXPECT_EQ(ErrorsMentioning("elbow"), 1);

    follower->SetBone(rig, "hand");
    Vec3 before = badge->transform().Position();
    GameObject::Destroy(object);
    Frames.Frames(2);
    EXPECT_EQ(badge->transform().Position(), before) << "stays put once its skeleton is gone";
}

TEST_F(SkeletonAnimationTest, SwitchingSkeletonFromItsOwnHandlerIsSafe) {
    UseGameAssets();
    GameObject* object = GameObject::Create("cat");
    auto* cat = object->AddComponent<SkeletonAnimation>("cat_3", "2", "jump", false);
    int completes = 0;
    // The handler replaces the skeleton whose completion it is being told about. The subscription
    // is on the component and not on the state or entry, so it still counts completions after the
    // switch.
    Subscription sub = cat->OnAnimationComplete.Subscribe([&](TrackEntry&) {
        ++completes;
        cat->SetSkeleton("cat_4");
        cat->SetSkin("1");
        cat->SetAnimation(0, "cheer", true);
    });
    Frames.Seconds(1);
    // The count depends on the lengths: the jump and one cheer must fit into 1 s, but a second
    // cheer must not. With a jump of 0.4 s, the cheer has to last between 0.3 s and 0.6 s.
    EXPECT_EQ(completes, 1 + 1) << "the jump, then the first cheer loop (which starts a new cheer)";
    EXPECT_EQ(cat->State().GetCurrent(0)->AnimationName(), "cheer");
}

}  // namespace
