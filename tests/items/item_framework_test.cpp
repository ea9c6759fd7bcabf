/*
 * Exercises the hanging items one by one, without a level: their scale, pooling, the bomb's
 * countdown, keys and hammers that open locks, and the skeleton art behind them. An ItemTest case
 * typically takes an item from ItemMgr, hangs it with AddToParent, triggers or unlocks it, and
 * then runs the harness clock before reading the result. Flights, animations and fades advance
 * with that clock, so many waits are chosen to fall just before or just after an expected moment.
 * The bombs listen to the static move and undo events, which the tests raise directly. The two
 * plain TEST cases need no scene and read skeleton data from the source tree.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/GameCache.h"
#include "core/GameController.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "items/ItemPool.h"
#include "items/KeyItemHammer.h"
#include "items/KeyItemKey.h"
#include "items/LockedItemCage.h"
#include "items/LockedItemIce.h"
#include "items/LockedItemPrison.h"
#include "items/TimedItemBomb.h"
#include "items/TxtBombIndicator.h"
#include "tests/items/ItemFixture.h"

namespace Velloran::testing {
namespace {

// The expected scale is the given 0.22 times the screen factor and, for items that are not bombs,
// the capacity factor, divided by the size of the parent's x scale. First case: 0.22 * 0.9 =
// 0.198, and 0.198 / 2 = 0.099. The sign of the parent's -2 is dropped, so a mirrored cat does not
// mirror its item.
TEST_F(ItemTest, HangingScalesByScreenShapeCatScaleAndParentScale) {
    struct Case {
        float aspect;
        int capacity;
        float parentScaleX;
        bool timed;
        float expect;
    };
    const Case cases[] = {
        {0.45f, 4, -2.0f, false, 0.22f * 0.9f / 2},      // narrow screen: the 0.099 of the design
        {0.5f, 4, 1.0f, false, 0.22f * 0.95f},           // between 90:181 and 9:16
        {0.5625f, 4, 1.0f, false, 0.22f},                // 9:16 and wider: as given
        {0.5625f, 6, 0.8f, false, 0.22f * 0.8f / 0.8f},  // a 6-cat branch shrinks items with its cats
        {0.5625f, 6, 0.8f, true, 0.22f / 0.8f},          // bombs ignore the capacity factor
    };
    // The aspect is set before the cat and the item are made, because both the spawn and the
    // hanging may depend on it.
    for (const auto& c : cases) {
        ScreenShape::SetAspect(c.aspect);
        Cat* cat = MakeCat(0, {}, c.capacity);
        auto s = cat->transform().LocalScale();
        // Only x is replaced; y and z keep what Spawn gave them. The checks below still expect the
        // same value on both axes, so the correction has to come from the parent's x alone.
        cat->transform().SetLocalScale({c.parentScaleX, s.y, s.z});
        // The casts give both branches of the conditional one type, since a bomb pointer and a key
        // pointer have no common type of their own.
        BaseItem* item = c.timed ? static_cast<BaseItem*>(Take<TimedItemBomb>(ItemType::Bomb))
                                 : static_cast<BaseItem*>(Take<KeyItemKey>(ItemType::Key));
        ASSERT_NE(item, nullptr);
        item->AddToParent(&cat->transform(), 0.22f);
        EXPECT_TRUE(item->gameObject().ActiveSelf());
        EXPECT_EQ(item->transform().Parent(), &cat->transform());
        EXPECT_NEAR(item->transform().LocalScale().x, c.expect, 1e-5f) << c.aspect << " " << c.capacity;
        EXPECT_NEAR(item->transform().LocalScale().y, c.expect, 1e-5f);
        EXPECT_EQ(item->transform().LocalPosition().x, 0.0f);
        // Hiding hands the item back before the next round, so the five cases do not pile up
        // active items.
        item->Hide();
    }
}

TEST_F(ItemTest, PrisonScaleFollowsScreenShapeAndBranchCapacity) {
    struct Case {
        float aspect;
        float expect;
    };
    // Its own factor times the base factor of every item.
    const Case cases[] = {{0.45f, 0.82f * 0.9f}, {0.5f, 0.9f * 0.95f}, {0.6f, 1.0f}};
    // The prison's own factor multiplies the common one: at 0.45 that is 0.82 * 0.9 = 0.738, at
    // 0.5 it is 0.9 * 0.95 = 0.855, and at 0.6 both are 1. The holder is a bare object at scale 1,
    // so no parent correction enters the result, and the offset of 1.75 must arrive unscaled.
    for (const auto& c : cases) {
        ScreenShape::SetAspect(c.aspect);
        auto* holder = engine::GameObject::Create("Holder");
        auto* prison = Take<LockedItemPrison>(ItemType::Prison);
        prison->AddToParent(&holder->transform(), 1.75f, 1.0f);
        EXPECT_NEAR(prison->transform().LocalScale().x, c.expect, 1e-5f) << c.aspect;
        EXPECT_NEAR(prison->transform().LocalPosition().x, 1.75f, 1e-6f);
        EXPECT_EQ(prison->transform().LocalPosition().y, 0.0f);
        prison->Hide();
    }
}

TEST_F(ItemTest, PoolsServeBeyondTheirSizeAndRefuseUnknownTypes) {
    auto* mgr = ItemMgr::Instance();
    // Pools are indexed by item type, so there has to be exactly one for each value below
    // ITEM_TYPE_COUNT.
    ASSERT_EQ(mgr->pools.size(), static_cast<std::size_t>(ITEM_TYPE_COUNT));
    EXPECT_EQ(mgr->GetPool(0)->QueuedCount(), 2u);
    // Both ends of the range are tried: -1 and ITEM_TYPE_COUNT are the nearest values outside it.
    // They yield null, and the loop below shows that these refused requests took nothing out of a
    // queue.
    EXPECT_EQ(mgr->Get(-1), nullptr);
    EXPECT_EQ(mgr->Get(ITEM_TYPE_COUNT), nullptr);
    EXPECT_EQ(mgr->GetPool(ITEM_TYPE_COUNT), nullptr);
    for (auto* pool : mgr->pools) EXPECT_EQ(pool->QueuedCount(), 2u);

    std::vector<BaseItem*> cages;
    // Three requests against a queue of two: the third must still deliver a cage, and one distinct
    // from the first, which is still out.
    for (int i = 0; i < 3; ++i) cages.push_back(mgr->Get(static_cast<int>(ItemType::Cage)));
    for (auto* c : cages) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Type(), static_cast<int>(ItemType::Cage));
        EXPECT_FALSE(c->gameObject().ActiveSelf());  // the caller hangs it
    }
    EXPECT_NE(cages[0], cages[2]);
    Cat* cat = MakeCat();
    cages[0]->AddToParent(&cat->transform(), 0.22f);
    cages[0]->Hide();
    // Back under its pool, never left under a cat.
    EXPECT_EQ(cages[0]->transform().Parent(), &mgr->GetPool(static_cast<int>(ItemType::Cage))->transform());
    EXPECT_FALSE(cages[0]->gameObject().ActiveSelf());
}

// An item's type is its pool's index. A kind that reported another number would be mistaken for a
// different item by code that asks for Type().
TEST_F(ItemTest, ItemTypesAreSetByEachKind) {
    for (int t = 0; t < ITEM_TYPE_COUNT; ++t) {
        BaseItem* item = ItemMgr::Instance()->Get(t);
        ASSERT_NE(item, nullptr) << t;
        EXPECT_EQ(item->Type(), t);
    }
}

// Moves and undos as the move controller and the undo history raise them.
void Move() {
    // Raising the event is enough to make a bomb count; no cat has to move and no board has to
    // exist.
    GameController::OnMoveMade.Invoke();
}
void Undo() {
    GameCache::OnUndoUsed.Invoke();
}

// Name of the animation on track 0, or "" when that track is empty, so a comparison fails with a
// readable message instead of following a null pointer.
std::string Playing(TimedItemBomb* bomb) {
    auto* e = bomb->skeletonAnimation->State().GetCurrent(0);
    return e ? e->AnimationName() : "";
}

// Starting from 5, the moves lead to 4, 3, 2, 1 and 0. The warning begins on reaching 3 and its
// sound plays once, on entry, not again at 2 and 1. The tick is heard on the first four moves; the
// fifth brings the trigger event and the explosion instead.
TEST_F(ItemTest, BombCountsMovesWarnsAtThreeAndExplodesAtZero) {
    Cat* cat = MakeCat();
    auto* bomb = Take<TimedItemBomb>(ItemType::Bomb);
    bomb->AddToParent(&cat->transform(), 0.22f);
    bomb->Show();
    bomb->Time = 5;
    EXPECT_EQ(Playing(bomb), "idle");
    int triggered = 0;
    auto sub = TimedItemBomb::OnBombTriggered.Subscribe([&] { ++triggered; });
    const struct {
        int time;
        const char* anim;
    } steps[] = {{4, "idle"}, {3, "warning"}, {2, "warning"}, {1, "warning"}};
    for (auto& s : steps) {
        Move();
        EXPECT_EQ(bomb->Time, s.time);
        EXPECT_EQ(Playing(bomb), s.anim) << s.time;
    }
    EXPECT_EQ(CountSounds("SFX_BOOM_WARNING"), 1);
    EXPECT_EQ(CountSounds("SFX_BOOM_TICK"), 4);
    EXPECT_EQ(triggered, 0);
    Move();
    EXPECT_EQ(bomb->Time, 0);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(Playing(bomb), "explode");
    EXPECT_EQ(CountSounds("SFX_BOOM_TICK"), 4);  // no tick on the last move
}

// The threshold is inclusive and works in both directions. From 4 a move gives 3 and the warning,
// and the undo gives 4 and idle. Two more moves give 2, and one undo then gives 3, which still
// warns.
TEST_F(ItemTest, UndoGivesAMoveBackAndLeavesTheWarningAboveThree) {
    Cat* cat = MakeCat();
    auto* bomb = Take<TimedItemBomb>(ItemType::Bomb);
    bomb->AddToParent(&cat->transform(), 0.22f);
    bomb->Show();
    bomb->Time = 4;
    Move();
    EXPECT_EQ(Playing(bomb), "warning");
    Undo();
    EXPECT_EQ(bomb->Time, 4);
    EXPECT_EQ(Playing(bomb), "idle");
    Move();
    Move();
    EXPECT_EQ(bomb->Time, 2);
    Undo();
    EXPECT_EQ(bomb->Time, 3);
    EXPECT_EQ(Playing(bomb), "warning");
}

TEST_F(ItemTest, PooledBombsAndFinishedBombsDoNotCount) {
    // Taken from the pool but never hung or shown, so the bomb is still inactive and must not
    // react to the events.
    auto* pooled = Take<TimedItemBomb>(ItemType::Bomb);
    pooled->Time = 7;
    Move();
    Undo();
    EXPECT_EQ(pooled->Time, 7);

    Cat* cat = MakeCat();
    auto* bomb = Take<TimedItemBomb>(ItemType::Bomb);
    bomb->AddToParent(&cat->transform(), 0.22f);
    bomb->Show();
    bomb->Time = 2;
    // Defusing moves the bomb from its cat to the item manager at once, while its closing effect
    // still runs, so the cat can leave without taking the bomb along.
    bomb->TriggerEffect();  // defused
    EXPECT_TRUE(bomb->IsFinished());
    EXPECT_EQ(bomb->transform().Parent(), &ItemMgr::Instance()->transform());
    // Two moves would bring a bomb at 2 to zero and set it off. The count staying at 2 shows that
    // a finished bomb no longer listens, even though it has not been put away yet.
    Move();
    Move();
    EXPECT_EQ(bomb->Time, 2);
    harness->Seconds(0.6);
    EXPECT_FALSE(bomb->gameObject().ActiveSelf());
}

// Runs the same explosion twice, the second time with a cat that cheers after the bomb was
// triggered but before the blast is reported. That late finish must cancel the blast: no exploded
// event, and the cat stays visible. In the first round the event comes once and the cat
// disappears.
TEST_F(ItemTest, ExplosionBlowsUpAnUnfinishedCatAndIsAbandonedByAFinishedOne) {
    for (bool finished : {false, true}) {
        Cat* cat = MakeCat();
        auto* bomb = Take<TimedItemBomb>(ItemType::Bomb);
        bomb->AddToParent(&cat->transform(), 0.22f);
        bomb->Show();
        bomb->Time = 1;
        int exploded = 0;
        // The lambda refers to a counter that lives for one round only, so the subscription must
        // not outlast that round.
        auto sub = TimedItemBomb::OnBombExploded.Subscribe([&] { ++exploded; });
        Move();
        if (finished) cat->Cheer();
        harness->Seconds(0.6 + 0.5 + 0.05);
        EXPECT_EQ(exploded, finished ? 0 : 1);
        EXPECT_EQ(cat->RendererVisible(), finished);
        // Whether the blast happened or was abandoned, the bomb itself has to be put away by now,
        // 2.25 s after the move.
        harness->Seconds(1.1);
        EXPECT_FALSE(bomb->gameObject().ActiveSelf()) << finished;
    }
}

// Follows one key through its life: trigger, flight, unlock, fade and reuse. The number given to
// SetType is what the unlock callback receives, so -1 means not called yet and 1 means called for
// the right lock.
TEST_F(ItemTest, KeyFliesToItsTargetUnlocksAndFadesOut) {
    Cat* cat = MakeCat(0, {-3, 1, 0});
    Cat* caged = MakeCat(1, {2, -1, 0});
    auto* key = Take<KeyItemKey>(ItemType::Key);
    auto* cage = Take<LockedItemCage>(ItemType::Cage);
    key->AddToParent(&cat->transform(), 0.22f);
    cage->AddToParent(&caged->transform(), 0.22f);
    key->SetType(1);
    key->SetTarget(cage->LockPosition(0));
    int unlocked = -1;
    key->WireUnlocked([&](int t) { unlocked = t; });
    int triggered = 0;
    auto sub = BaseItem::OnItemTriggered.Subscribe([&] { ++triggered; });
    // The triggered event and the change of parent happen inside this call, before any frame runs.
    // Leaving the cat at once keeps the flight independent of what the cat does next.
    key->TriggerEffect();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(key->transform().Parent(), &ItemMgr::Instance()->transform());
    // The two waits bracket the landing: nothing is unlocked at 0.45 s, and the lock has been told
    // by 0.55 s.
    harness->Seconds(0.45);
    EXPECT_EQ(unlocked, -1);
    harness->Seconds(0.1);
    EXPECT_EQ(unlocked, 1);
    auto at = key->transform().Position(), to = cage->LockPosition(0)->Position();
    EXPECT_NEAR(at.x, to.x, 1e-4f);
    EXPECT_NEAR(at.y, to.y, 1e-4f);
    EXPECT_EQ(CountSounds("SFX_UNLOCK"), 1);
    harness->Seconds(0.55);
    EXPECT_FALSE(key->gameObject().ActiveSelf());
    EXPECT_LT(key->spriteRenderer->GetColor().a, 0.01f);

    // Reused from the pool: opaque again, and deaf to the lock it was wired to before.
    KeyItemKey* again = nullptr;
    // Other queued keys may be handed out first, so up to three are taken until the same object
    // returns.
    for (int i = 0; i < 3 && again != key; ++i) again = Take<KeyItemKey>(ItemType::Key);
    ASSERT_EQ(again, key);
    // Handlers have to be gone by the time the pool hands the key out, or a reused key would also
    // open the lock of its previous life. Hanging it then adds one handler of its own.
    EXPECT_EQ(key->OnUnlocked.Count(), 0u);
    key->AddToParent(&cat->transform(), 0.22f);
    EXPECT_EQ(key->spriteRenderer->GetColor().a, 1.0f);
    EXPECT_EQ(key->OnUnlocked.Count(), 1u);  // its own fade-out only
}

// Lock 0 plays "unlock1" and lock 1 plays "unlock2", whichever is opened first. The first opening
// runs on track 0 and the second on track 1, so the later one does not replace the earlier. Each
// round needs a new prison, because an opened one is destroyed.
TEST_F(ItemTest, PrisonOpensOnlyWithItsSecondKeyWhicheverComesFirst) {
    for (int first : {0, 1}) {
        auto* holder = engine::GameObject::Create("Branch");
        auto* prison = Take<LockedItemPrison>(ItemType::Prison);
        prison->AddToParent(&holder->transform(), 0, 1);
        EXPECT_EQ(prison->unlockedCount, 0);
        ASSERT_EQ(prison->lockPositions.size(), 2u);
        prison->Unlock(first);
        auto* partial = prison->skeletonAnimation->State().GetCurrent(0);
        ASSERT_NE(partial, nullptr);
        EXPECT_EQ(partial->AnimationName(), first ? "unlock2" : "unlock1");
        // A long wait after one key shows that the prison is held by the missing second key and
        // not merely by an animation still running.
        harness->Seconds(2);
        EXPECT_FALSE(prison->gameObject().IsDestroyPending()) << first;
        prison->Unlock(1 - first);
        auto* last = prison->skeletonAnimation->State().GetCurrent(1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->AnimationName(), first ? "unlock1" : "unlock2");
        // The weak handle is taken while the prison still exists. After the wait the raw pointer
        // may dangle, so it can no longer be used to ask whether the object is gone.
        engine::Weak<engine::GameObject> gone(&prison->gameObject());
        harness->Seconds(0.35 + 0.4 + 0.1);
        EXPECT_FALSE(gone) << "destroyed, not pooled";
    }
}

TEST_F(ItemTest, HammerFacesItsTargetAndSmashesOnlyIfStillActive) {
    struct Case {
        float targetX;
        bool startMirrored;
        bool expectNegative;
    };
    // Equal x counts as "at or left of the hammer".
    const Case cases[] = {{0.0f, false, true}, {0.0f, true, true}, {5.0f, true, false}, {-5.0f, false, true}};
    for (const auto& c : cases) {
        auto* holder = engine::GameObject::Create("Holder");
        holder->transform().SetLocalScale({c.startMirrored ? -1.0f : 1.0f, 1, 1});
        auto* hammer = Take<KeyItemHammer>(ItemType::Hammer);
        hammer->AddToParent(&holder->transform(), 0.22f);
        // World position zero puts the hammer at a known x whatever the holder's mirroring, so
        // targetX alone decides which side the target is on.
        hammer->transform().SetPosition({0, 0, 0});
        auto* target = engine::GameObject::Create("Target");
        target->transform().SetPosition({c.targetX, 3, 0});
        hammer->SetTarget(&target->transform());
        int unlocked = 0;
        hammer->WireUnlocked([&](int) { ++unlocked; });
        hammer->TriggerEffect();
        // The facing is fixed by the trigger call itself and does not depend on how the holder was
        // mirrored: the target at 5 gives a positive x scale even though its holder starts at -1.
        EXPECT_EQ(hammer->transform().LocalScale().x < 0, c.expectNegative) << c.targetX << c.startMirrored;
        harness->Seconds(0.5 + 0.5 + 0.05);
        EXPECT_EQ(unlocked, 1);
        harness->Seconds(0.5);
        EXPECT_FALSE(hammer->gameObject().ActiveSelf());
    }

    // Put away in the middle of its flight: no smash, no unlock, ever.
    int smashes = CountSounds("SFX_ICE_BREAK");
    // One smash for each of the four cases above. The count is kept as a baseline, so the
    // interrupted hammer below must leave it unchanged.
    EXPECT_EQ(smashes, 4);
    auto* hammer = Take<KeyItemHammer>(ItemType::Hammer);
    Cat* cat = MakeCat();
    hammer->AddToParent(&cat->transform(), 0.22f);
    int unlocked = 0;
    hammer->WireUnlocked([&](int) { ++unlocked; });
    hammer->TriggerEffect();
    harness->Seconds(0.25);
    // Hidden 0.25 s after the trigger, before the blow. The two seconds that follow outlast the
    // full swing, so a delayed step that ignored the hiding would show up as an unlock or a sound.
    hammer->Hide();
    harness->Seconds(2);
    EXPECT_EQ(unlocked, 0);
    EXPECT_EQ(CountSounds("SFX_ICE_BREAK"), smashes);
}

// Skins are chosen by a zero-based index into nine names, so 4 selects "c5" and 0 to 8 are valid.
// Starting from a middle skin matters: had 9 or -1 been clamped to the nearest end, the result
// would be "c9" or "c1", not an unchanged "c5".
TEST_F(ItemTest, HammerSkinFollowsTheFrozenCatsColourWithinRange) {
    auto* hammer = Take<KeyItemHammer>(ItemType::Hammer);
    ASSERT_EQ(hammer->skinNames.size(), 9u);
    auto skin = [&] { return hammer->skeletonAnimation->GetSkeleton().Skin()->Name; };
    hammer->ChangeSkin(4);
    EXPECT_EQ(skin(), "c5");
    hammer->ChangeSkin(9);
    EXPECT_EQ(skin(), "c5");
    hammer->ChangeSkin(-1);
    EXPECT_EQ(skin(), "c5");
}

TEST_F(ItemTest, IceFreesItsCatAtOnceAndCageOnlyAfterItsRemoveAnimation) {
    Cat* frozen = MakeCat();
    auto* ice = Take<LockedItemIce>(ItemType::Ice);
    ice->AddToParent(&frozen->transform(), 0.22f);
    int shattered = 0;
    ice->WireShattered([&] { ++shattered; });
    // The callback, the detaching and the hiding of the ice picture all happen within Unlock, with
    // no frame run in between. The object itself stays around a little longer and is inactive by
    // 1.05 s.
    ice->Unlock(0);
    EXPECT_EQ(shattered, 1);
    EXPECT_NE(ice->transform().Parent(), &frozen->transform());
    EXPECT_FALSE(ice->iceRenderer->ActiveSelf());
    harness->Seconds(1.05);
    EXPECT_FALSE(ice->gameObject().ActiveSelf());

    Cat* caged = MakeCat();
    auto* cage = Take<LockedItemCage>(ItemType::Cage);
    cage->AddToParent(&caged->transform(), 0.22f);
    // Unlike the ice, the cage stays attached after Unlock: it still holds its cat at 0.5 s and
    // has let go by 0.8 s. Code that waits for the cat must therefore not take the Unlock call as
    // the moment of release.
    cage->Unlock(0);
    harness->Seconds(0.5);
    EXPECT_EQ(cage->transform().Parent(), &caged->transform());  // still holding its cat
    harness->Seconds(0.3);
    EXPECT_NE(cage->transform().Parent(), &caged->transform());
    EXPECT_FALSE(cage->gameObject().ActiveSelf());
}

// Looks the numbers up afresh on each call, because they come and go with their bombs. Without the
// spawner object the list is empty.
std::vector<TxtBombIndicator*> Numbers() {
    auto* root = engine::FindObject("TxtBombIndicatorSpawner");
    return root ? root->GetComponentsInChildren<TxtBombIndicator>() : std::vector<TxtBombIndicator*>{};
}

TEST_F(ItemTest, EachBombShowsItsNumberUntilTheFrameAfterItIsHidden) {
    Cat* a = MakeCat(0, {-2, 0, 0});
    Cat* b = MakeCat(1, {2, 0, 0});
    auto* first = Take<TimedItemBomb>(ItemType::Bomb);
    auto* second = Take<TimedItemBomb>(ItemType::Bomb);
    first->AddToParent(&a->transform(), 0.22f);
    first->Show();
    first->Time = 25;
    second->AddToParent(&b->transform(), 0.22f);
    second->Show();
    second->Time = 30;
    // Numbers are brought up to date by a frame, so one has to run after showing the bombs and
    // again after the move.
    harness->Frames(1);
    auto numbers = Numbers();
    ASSERT_EQ(numbers.size(), 2u);
    std::vector<std::string> texts;
    for (auto* n : numbers) texts.push_back(n->Txt()->GetText());
    // The order of the numbers under their spawner is not part of the rule, so the texts are
    // sorted before they are compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"25", "30"}));
    Move();
    harness->Frames(1);
    texts.clear();
    for (auto* n : Numbers()) texts.push_back(n->Txt()->GetText());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"24", "29"}));

    // Finishing the first bomb leaves its number in place until the next frame, hence two numbers
    // here and one after it. The survivor must follow the second bomb's skeleton, which shows that
    // the right number was removed.
    first->TriggerEffect();
    EXPECT_EQ(Numbers().size(), 2u);
    harness->Frames(1);
    ASSERT_EQ(Numbers().size(), 1u);
    EXPECT_EQ(Numbers()[0]->Followed(), second->skeletonAnimation);
}

// Hide has to undo the raise to the Tutorial layer, or the key would carry that layer into its
// next use from the pool.
TEST_F(ItemTest, APooledItemComesBackOnTheGameLayer) {
    Cat* cat = MakeCat();
    auto* key = Take<KeyItemKey>(ItemType::Key);
    key->AddToParent(&cat->transform(), 0.22f);
    key->OnTutorialStart();
    EXPECT_EQ(key->spriteRenderer->Layer(), static_cast<int>(SortingLayer::Tutorial));
    key->Hide();
    EXPECT_EQ(key->spriteRenderer->Layer(), static_cast<int>(SortingLayer::Game));
}

// Every item skeleton loads, has the animations and skins its item plays, and shows only art
// the build makes.
TEST(ItemArt, SkeletonsCarryTheirAnimationsSkinsAndExistingArt) {
    // No fixture opens a world here, so the asset root must be set before the first skeleton is
    // loaded.
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    const struct {
        const char* skeleton;
        std::vector<std::string> animations, skins;
    } cases[] = {
        {"bomb", {"idle", "warning", "explode"}, {}},
        {"cage", {"unlock", "remove"}, {"silver", "golden"}},
        {"prison", {"unlock1", "unlock2", "remove"}, {}},
        {"hammer", {"smash"}, {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}},
        {"clock", {"idle", "alarm", "glow"}, {}},
    };
    for (const auto& c : cases) {
        auto data = engine::SkeletonData::Load(c.skeleton);
        ASSERT_FALSE(data->IsEmpty()) << c.skeleton;
        for (auto& a : c.animations) EXPECT_NE(data->FindAnimation(a), nullptr) << c.skeleton << "/" << a;
        for (auto& k : c.skins) EXPECT_NE(data->FindSkin(k), nullptr) << c.skeleton << "/" << k;
        // Walks the attachments of all skins, not only those listed above, since a missing picture
        // in any of them would leave a hole. The art may be a drawing in the source tree or a
        // picture generated into the build tree.
        for (const auto& skin : data->Skins)
            for (const auto& [slot, attachments] : skin.Attachments)
                for (const auto& [name, attachment] : attachments)
                    EXPECT_TRUE(std::filesystem::exists(std::string(VELLORAN_SOURCE_DIR "/assets/art/") +
                                                        attachment.Sprite + ".svg") ||
                                std::filesystem::exists(std::string(VELLORAN_BINARY_DIR "/content/art/") +
                                                        attachment.Sprite + ".png"))
                        << c.skeleton << " " << attachment.Sprite;
    }
    // The bomb's number looks for this bone by name, so renaming it in the skeleton must fail
    // here.
    EXPECT_NE(engine::SkeletonData::Load("bomb")->FindBone(TxtBombIndicator::BONE), nullptr);
}

// A full branch waiting for its lock is rechecked at 0, 0.5, 1.0, 1.5 and 2.0 s after the trigger
// that sent the key. Every key's flight plus its lock's opening must end before the 1.5 s check,
// leaving a whole check interval to spare.
TEST(ItemTimings, EveryOpeningEndsWellInsideTheLockWait) {
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    auto duration = [](const char* skeleton, const char* anim) {
        auto data = engine::SkeletonData::Load(skeleton);
        const auto* a = data->FindAnimation(anim);
        EXPECT_NE(a, nullptr) << skeleton << "/" << anim;
        // A missing animation counts as 99 s, so the sums built on it also break the upper limits
        // below, and no null pointer is followed.
        return a ? a->Duration : 99.0f;
    };
    const float flight = KeyItem::FLIGHT_DURATION;
    const struct {
        const char* lock;
        float opened;  // seconds from the key's trigger until its cat is free
    } cases[] = {
        {"cage", flight + duration("cage", "unlock") + duration("cage", "remove")},
        {"prison", flight + duration("prison", "unlock2") + duration("prison", "remove")},
        {"ice", flight + KeyItemHammer::WAIT_FOR_SMASH},
        {"sleep", flight + duration("clock", "alarm")},
    };
    // The limit is 1.3 s: the 1.5 s check less a margin of 0.2 s. Lengthening an animation or the
    // flight past that has to be weighed against the lock wait.
    for (auto& c : cases) EXPECT_LT(c.opened, 1.5f - 0.2f) << c.lock;
    // The hammer lets go of the ice before its swing ends, and the bomb's explosion leaves time
    // for a move's cats to land and release it.
    EXPECT_GT(duration("hammer", "smash"), KeyItemHammer::WAIT_FOR_SMASH);
    EXPECT_LE(duration("bomb", "explode") + TimedItemBomb::WAIT_AFTER_EXPLODE_ANIM, 1.2f);
}

}  // namespace
}  // namespace Velloran::testing
