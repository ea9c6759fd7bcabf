/*
 * Checks how skeleton files become SkeletonData and how a Skeleton uses it. Load goes by name,
 * keeps its result and gives an empty skeleton on failure, while Parse takes JSON text directly
 * and returns an error that names the skeleton and the fault. Further tests sample curves and
 * timelines, resolve attachments through the current and default skins, merge a skeleton with the
 * rig it refers to, and chain bone transforms. The last test goes through the game's own cat
 * skeletons, so a mistake in those assets fails here as well.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "tests/anim/AnimFixture.h"

using namespace engine;

namespace {

using SkeletonDataTest = AnimFixture;

TEST_F(SkeletonDataTest, LoadsTheRigWithBonesSlotsSkinsAndAnimations) {
    auto data = SkeletonData::Load("rig");
    ASSERT_TRUE(SkeletonData::IsLoaded("rig"));
    // Compares pointers: the second call must return the same object, not an equal copy.
    EXPECT_EQ(data, SkeletonData::Load("rig")) << "loaded once, then cached";
    ASSERT_EQ(data->Bones.size(), 3u);
    // Parent is an index into Bones, not a name.
    EXPECT_EQ(data->Bones[2].Parent, 1);
    EXPECT_FLOAT_EQ(data->Bones[2].ScaleX, 2);
    ASSERT_EQ(data->Slots.size(), 3u);
    EXPECT_EQ(data->Slots[1].Attachment, "stick");
    // Colours are stored as fractions of 255, so an alpha byte of 128 becomes about 0.502.
    EXPECT_NEAR(data->Slots[1].Tint.a, 128 / 255.0f, 1e-6);
    ASSERT_NE(data->FindSkin("red"), nullptr);
    ASSERT_NE(data->DefaultSkin(), nullptr);

    const Animation* swing = data->FindAnimation("swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_FLOAT_EQ(swing->Duration, 1.0f) << "the last key sets the length";
    ASSERT_EQ(swing->Events.size(), 4u);
    EXPECT_EQ(swing->Events[1].Data.Int, 3) << "declared defaults";
    EXPECT_EQ(swing->Events[1].Data.String, "thud");
    EXPECT_EQ(swing->Events[2].Data.Int, 7) << "a key overrides the default";
    EXPECT_FLOAT_EQ(data->FindAnimation("lift")->Duration, 0.5f) << "an explicit duration wins";
    EXPECT_TRUE(Errors.empty());
}

TEST_F(SkeletonDataTest, MissingSkeletonGivesOneErrorAndAnEmptySkeleton) {
    auto data = SkeletonData::Load("no_such_rig");
    auto again = SkeletonData::Load("no_such_rig");
    // A failed load still returns an object, so callers need no null check. The empty result is
    // kept like a good one, which is why the second call adds no error; IsLoaded tells the two
    // apart.
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_EQ(data, again);
    EXPECT_FALSE(SkeletonData::IsLoaded("no_such_rig"));
    EXPECT_EQ(ErrorsMentioning("no_such_rig"), 1);
    Skeleton skeleton(data);
    // Updating and searching must also work on a skeleton with no bones at all.
    skeleton.UpdateWorldTransform();
    EXPECT_EQ(skeleton.FindBone("root"), nullptr);
}

// One faulty input: what names the case and mentions is a piece of text that the error has to
// contain, usually the offending name.
struct BadFile {
    const char* what;
    const char* json;
    const char* mentions;
};

class SkeletonParseErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SkeletonParseErrors, NameTheSkeletonAndTheFault) {
    auto r = SkeletonData::Parse(GetParam().json, "broken");
    ASSERT_FALSE(r.Ok()) << GetParam().what;
    EXPECT_NE(r.Error().find("broken"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find(GetParam().mentions), std::string::npos) << r.Error();
}

// The inputs are kept minimal so that the fault meant is the one reported. In "parent after
// child", for example, bone b does exist, but it is listed after the bone that names it; parents
// have to come first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonParseErrors,
    ::testing::Values(
        BadFile{"not json", "{ bones: ", "JSON"}, BadFile{"not an object", "[1, 2]", "object"},
        BadFile{"parent after child",
                R"({"bones":[{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"root"}]})",
                "'b'"},
        BadFile{"two roots", R"({"bones":[{"name":"root"},{"name":"other"}]})", "other"},
        BadFile{"slot on unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"leg"}]})",
                "leg"},
        BadFile{"skin of unknown slot", R"({"bones":[{"name":"root"}],"skins":{"x":{"nope":{}}}})", "nope"},
        BadFile{"bad colour",
                R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"red"}]})", "red"},
        BadFile{
            "unknown curve",
            R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":0,"curve":"wobbly"}]}}}}})",
            "wobbly"},
        BadFile{
            "keys out of order",
            R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0.5}]}}}}})",
            "in order"},
        BadFile{"animated unknown bone",
                R"({"bones":[{"name":"root"}],"animations":{"walk":{"bones":{"leg":{}}}}})", "walk"},
        BadFile{"wrong type", R"({"bones":[{"name":"root","x":"left"}]})", "'x'"},
        BadFile{"rig that is no name", R"({"rig":3})", "'rig'"},
        BadFile{"rig and own bones", R"({"rig":"rig","bones":[{"name":"root"}]})", "only adds skins"},
        BadFile{"rig that is missing", R"({"rig":"no_such_rig"})", "no_such_rig"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "two roots"
        // becomes "two_roots". Names must also be unique, so two descriptions may not differ in
        // punctuation alone.
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(CurveTest, SamplesLinearSteppedEasedAndBezier) {
    EXPECT_FLOAT_EQ(Curve::Linear().Apply(0.25f), 0.25f);
    // A stepped curve gives 0 right up to the next key, so the value of the earlier key holds.
    // In-quad squares its input: 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(Curve::Stepped().Apply(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Eased(Ease::InQuad).Apply(0.5f), 0.25f);
    // A Bezier with control points on the diagonal is the identity.
    Curve straight = Curve::Bezier(1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f);
    // The curve's x has to be solved for before its y can be read, so the result is compared with
    // a tolerance and not exactly.
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(straight.Apply(t), t, 1e-4) << t;
    // Ease-in shape: slow start, ends exactly at 1, stays monotonic.
    Curve easeIn = Curve::Bezier(0.42f, 0, 1, 1);
    EXPECT_LT(easeIn.Apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(easeIn.Apply(1), 1);
    float last = 0;
    // Samples from 0.02 to 1 in steps of 0.02, each compared with the one before, so a dip between
    // two neighbouring samples fails the test.
    for (int i = 1; i <= 50; ++i) {
        float v = easeIn.Apply(i / 50.0f);
        EXPECT_GE(v, last);
        last = v;
    }
}

TEST(TimelineTest, HoldsEndsAndBlendsBetweenKeys) {
    Timeline<float> t;
    // A key's curve shapes the stretch from that key to the next. At 1.0 the time is halfway from
    // 0.5 to 1.5, so the value is 10 + 0.5 * 20 = 20. Outside the keys the nearest one holds.
    t.Keys = {{0.5f, 10.0f, Curve::Linear()}, {1.5f, 30.0f, Curve::Linear()}, {2.0f, 0.0f, Curve::Stepped()}};
    EXPECT_FLOAT_EQ(Sample(t, 0), 10) << "before the first key";
    EXPECT_FLOAT_EQ(Sample(t, 1.0f), 20);
    EXPECT_FLOAT_EQ(Sample(t, 1.5f), 30) << "on a key";
    EXPECT_FLOAT_EQ(Sample(t, 9), 0) << "after the last key";
    Timeline<std::string> names;
    // Names cannot be blended, so the earlier one holds until the time reaches the next key, and
    // the change comes exactly on that key.
    names.Keys = {{0, "a", Curve::Stepped()}, {1, "b", Curve::Stepped()}};
    EXPECT_EQ(Sample(names, 0.99f), "a");
    EXPECT_EQ(Sample(names, 1.0f), "b");
}

TEST_F(SkeletonDataTest, SkinsResolveByNameThenFallBackToDefault) {
    Skeleton skeleton(SkeletonData::Load("rig"));
    // The slot stays the same object while skins change. The skin decides what AttachmentOf finds
    // for it, so one reference serves the whole test.
    Slot& hand = *skeleton.FindSlot("hand");
    EXPECT_EQ(skeleton.AttachmentOf(hand), nullptr) << "the default skin has no hand";
    ASSERT_TRUE(skeleton.SetSkin("red"));
    EXPECT_EQ(skeleton.AttachmentOf(hand)->Sprite, "cat/c5a_head");
    EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("base"))->Sprite, "ui/white")
        << "default skin fallback";
    EXPECT_FALSE(skeleton.SetSkin("green"));
    EXPECT_EQ(skeleton.SkinName(), "red") << "an unknown skin keeps the current one";
    EXPECT_EQ(ErrorsMentioning("green"), 1);
    ASSERT_TRUE(skeleton.SetSkin("blue"));
    EXPECT_EQ(skeleton.AttachmentOf(hand)->Sprite, "cat/c2a_head");

    Slot& arm = *skeleton.FindSlot("arm");
    // Changes the slot directly, as an animation would, so that the reset has both an attachment
    // and a tint to restore from the skeleton's data.
    arm.Attachment = "stick_alt";
    arm.Tint = Color::Black();
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(arm.Attachment, "stick");
    EXPECT_NEAR(arm.Tint.a, 128 / 255.0f, 1e-6);
}

TEST_F(SkeletonDataTest, ARiggedSkeletonSharesTheRigAndAddsItsSkins) {
    auto rig = SkeletonData::Load("rig");
    auto dressed = SkeletonData::Load("dressed");
    ASSERT_TRUE(SkeletonData::IsLoaded("dressed")) << (Errors.empty() ? "" : Errors.front());
    EXPECT_EQ(dressed->Bones.size(), rig->Bones.size());
    ASSERT_EQ(dressed->Slots.size(), rig->Slots.size());
    EXPECT_NE(dressed->FindAnimation("swing"), nullptr);
    // Bones, slots and animations come over from the rig, but of its skins only the default does.
    EXPECT_EQ(dressed->FindSkin("red"), nullptr) << "the rig's other skins stay the rig's";

    Skeleton skeleton(dressed);
    ASSERT_TRUE(skeleton.SetSkin("1"));
    EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("hand"))->Sprite, "cat/c9a_head");
    EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("base"))->Sprite, "ui/white")
        << "the rig's default skin comes along";
    EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("arm"))->Sprite, "cat/eyes_open")
        << "the skeleton's own default adds to it and wins";
    // Slot 1 is the arm. The skeleton's own default replaces what the arm shows at first, yet
    // "stick_alt" is still found, so the two defaults are merged attachment by attachment and not
    // slot by slot.
    EXPECT_NE(dressed->DefaultSkin()->Find(1, "stick_alt"), nullptr);

    // Rigs that lead back to themselves are refused, not followed for ever.
    EXPECT_TRUE(SkeletonData::Load("loop_a")->IsEmpty());
    EXPECT_FALSE(SkeletonData::IsLoaded("loop_a"));
    EXPECT_NE(SkeletonData::LoadError("loop_a").find("leads back"), std::string::npos)
        << SkeletonData::LoadError("loop_a");
}

TEST_F(SkeletonDataTest, WorldTransformsChainParents) {
    Skeleton skeleton(SkeletonData::Load("rig"));
    skeleton.FindBone("arm")->Rotation = 90;
    // Setting Rotation changes the local value only; world positions are stale until this call.
    // The arm's joint is at (1, 0), and the hand, one unit along the turned arm, comes to (1, 1)
    // and takes on the 90 degrees.
    skeleton.UpdateWorldTransform();
    const Bone& hand = *skeleton.FindBone("hand");
    EXPECT_NEAR(hand.WorldPosition().x, 1, 1e-5);
    EXPECT_NEAR(hand.WorldPosition().y, 1, 1e-5);
    EXPECT_NEAR(hand.WorldRotation(), 90, 1e-4);
}

// The cat rig and the nine colour skeletons the game ships: skins "1" .. "3" of colour C show the
// sprites cat/cC{a,b,c}_*.
TEST_F(SkeletonDataTest, CatHasEverySkinAndTheAnimationsTheGameNeeds) {
    UseGameAssets();
    auto cat = SkeletonData::Load("cat");
    ASSERT_TRUE(SkeletonData::IsLoaded("cat")) << (Errors.empty() ? "" : Errors.front());
    for (const char* bone : {"root", "body", "head", "tail"}) EXPECT_NE(cat->FindBone(bone), nullptr) << bone;
    ASSERT_NE(cat->FindSlot("eyes"), nullptr);

    for (int colour = 1; colour <= 9; ++colour) {
        std::string name = "cat_" + std::to_string(colour);
        auto dressed = SkeletonData::Load(name);
        // The load error is kept by name, so a failure here can say what is wrong with this very
        // file.
        ASSERT_TRUE(SkeletonData::IsLoaded(name)) << SkeletonData::LoadError(name);
        EXPECT_EQ(dressed->Skins.size(), 4u) << name << ": the default and three skins";
        Skeleton skeleton(dressed);
        for (char variant : {'a', 'b', 'c'}) {
            // Turns the sprite letter into the skin's name: 'a' is "1", 'b' is 'b' - 'a' + 1 =
            // "2", 'c' is "3".
            std::string skin = std::to_string(variant - 'a' + 1);
            ASSERT_TRUE(skeleton.SetSkin(skin)) << name << " " << skin;
            for (const char* part : {"body", "head", "tail"}) {
                const AttachmentData* a = skeleton.AttachmentOf(*skeleton.FindSlot(part));
                ASSERT_NE(a, nullptr) << name << " " << skin << " " << part;
                // The string comes first, so variant is appended as a letter and not added as a
                // number. Colour 5 with 'b' and "head" gives "cat/c5b_head".
                EXPECT_EQ(a->Sprite, "cat/c" + std::to_string(colour) + variant + "_" + part);
            }
            // Eyes and shadow look the same in each colour and skin, unlike the three parts above.
            EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("eyes"))->Sprite, "cat/eyes_open");
            EXPECT_EQ(skeleton.AttachmentOf(*skeleton.FindSlot("shadow"))->Sprite, "cat/shadow");
        }
    }

    // Allowed range of an animation's length in seconds. The ranges leave room for retiming; the
    // one for "jump" is the narrowest, 0.35 to 0.45.
    struct Expect {
        const char* name;
        float minSeconds, maxSeconds;
    };
    for (auto [name, lo, hi] :
         {Expect{"idle", 1, 4}, Expect{"idle2", 1, 4}, Expect{"jump", 0.35f, 0.45f},
          Expect{"select", 0.3f, 1.5f}, Expect{"cheer", 0.3f, 1.5f}, Expect{"sleep", 1, 4}}) {
        const Animation* a = cat->FindAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GE(a->Duration, lo) << name;
        EXPECT_LE(a->Duration, hi) << name;
    }
    // Attachment keys only name attachments the skins have.
    for (const auto& anim : cat->Animations)
        for (const auto& st : anim.Slots)
            for (const auto& k : st.Attachment.Keys)
                if (!k.Value.empty()) {
                    // Looking in the default skin is enough, since a skin that lacks a name falls
                    // back to it. A misspelt name would otherwise just make the slot vanish during
                    // the animation. Empty values are left out because they hide the slot on
                    // purpose.
                    EXPECT_NE(cat->DefaultSkin()->Find(st.Slot, k.Value), nullptr)
                        << anim.Name << " " << k.Value;
                }
}

}  // namespace
