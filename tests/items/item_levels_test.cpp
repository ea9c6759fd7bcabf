/*
 * Plays whole levels through the fixture and checks cages, prisons, ice, sleeping cats and bombs
 * from board setup to win or loss. A test starts a level by number, makes moves or sends
 * automation commands, advances the harness by frames or seconds, and then compares the JSON
 * state, the counted events and sounds, or the live objects. Events and sounds add up over a test,
 * so the counts depend on the order of the steps, and the two tests that loop over several starts
 * make a new harness and empty the event list for each round.
 */
#include <algorithm>
#include <map>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "items/ItemMgr.h"
#include "items/LockedItemCage.h"
#include "items/TimedItemBomb.h"
#include "items/TxtBombIndicator.h"
#include "tests/items/LevelFixture.h"

namespace Velloran::testing {
namespace {

// Level numbers for StartAt and goto_level, not item types or counts. BOMB_20 is level 13, whose
// bomb starts at 20; BOMB_AT_4 is level 16, whose bomb starts at 4.
constexpr int CAGE = 10, CAGED_FULL = 11, PRISON = 12, BOMB_20 = 13, BOMB_AT_1 = 14, TWO_BOMBS = 15,
              BOMB_AT_4 = 16;
// The error texts expected further down contain these numbers ("Level 17: cage 0 not placed"), so
// changing one here means changing its messages too.
constexpr int BAD_CAGES = 17, FEW_COUNTS = 18, BAD_ICE = 19, CLOCK = 20, ICE = 21, BAD_PRISON = 22;

// Item types hung on the board, from the automation state: cats' items and branches' items.
std::map<std::string, int> ItemsOnBoard(const Json& state) {
    // A kind enters the map only when it is seen, so comparing with an exact map also proves that
    // no other kind hangs on the board.
    std::map<std::string, int> out;
    for (auto& b : state["branches"]) {
        for (auto& i : b["items"]) out[i["type"].get<std::string>()] += 1;
        for (auto& c : b["cats"])
            for (auto& i : c["items"]) out[i["type"].get<std::string>()] += 1;
    }
    return out;
}

// Times come in branch order, then cat order, which need not be ascending; a caller that wants a
// fixed order sorts them.
std::vector<int> BombTimes(const Json& state) {
    std::vector<int> out;
    for (auto& b : state["branches"])
        for (auto& c : b["cats"])
            for (auto& i : c["items"])
                if (i["type"] == "Bomb") out.push_back(i["time"].get<int>());
    return out;
}

// Gives an empty list when the spawner object does not exist, so a caller sees "no numbers"
// instead of a null pointer.
std::vector<TxtBombIndicator*> ShownNumbers() {
    std::vector<TxtBombIndicator*> out;
    for (auto* root : {engine::FindObject("TxtBombIndicatorSpawner")})
        if (root)
            for (auto* n : root->GetComponentsInChildren<TxtBombIndicator>()) out.push_back(n);
    return out;
}

TEST_F(ItemLevelTest, CageLevelIsWonThroughItsKey) {
    StartAt(CAGE);
    EXPECT_EQ(ItemsOnBoard(State()), (std::map<std::string, int>{{"Cage", 1}, {"Key", 1}}));
    // Two items hang on the board but the count is 1: the cage itself is not counted, only the key
    // that opens it.
    EXPECT_EQ(State()["flow"]["itemCount"], 1);
    EXPECT_EQ(State()["flow"]["mode"], 1);
    EXPECT_TRUE(B(0).GetCatAtIndex(0)->IsLocked());
    EXPECT_EQ(B(1).GetCatAtIndex(2)->ItemType, static_cast<int>(ItemType::Key));
    // The caged cat cannot leave: its branch has no movable run.
    EXPECT_TRUE(B(0).GetMovableCats().size() == 2u);

    Move(3, 1);  // completes the key's branch
    EXPECT_EQ(CountEvents("OnItemTriggered"), 1);
    // Count and mode are checked before the extra wait, the unlocking only after it: the level's
    // bookkeeping does not wait for the cage to be gone.
    EXPECT_EQ(State()["flow"]["itemCount"], 0);
    EXPECT_EQ(State()["flow"]["mode"], -1);
    harness->Seconds(1.5);
    EXPECT_EQ(CountEvents("OnUnlocked"), 1);
    EXPECT_FALSE(B(0).GetCatAtIndex(0)->IsLocked());
    EXPECT_EQ(CountEvents("OnItemCleared"), 1);

    // With the cage gone, branch 0 can be completed like any other, and that wins the level.
    Move(2, 0);
    EXPECT_EQ(CountEvents("OnLevelUp"), 1);
}

TEST_F(ItemLevelTest, FullCagedBranchIsReleasedOnceAfterTheCageIsGone) {
    StartAt(CAGED_FULL);
    Cat* caged = B(0).GetCatAtIndex(0);
    ASSERT_TRUE(B(0).IsEligibleForReleaseButLocked());
    // The move is made with two plain taps because the loop below has to step the frames itself
    // and catch the first one on which each thing happens.
    Tap(2);
    Tap(1);
    // Frame by frame from the move: when the cage lets go and when the branch starts leaving.
    int triggerFrame = -1, freedFrame = -1, releaseFrame = -1;
    // Watches four seconds at 60 frames each. -1 stands for "not seen yet", so each variable keeps
    // the first frame only.
    for (int f = 0; f < 60 * 4; ++f) {
        harness->Frames(1);
        if (triggerFrame < 0 && CountEvents("OnItemTriggered") > 0) triggerFrame = f;
        if (freedFrame < 0 && !caged->IsLocked()) freedFrame = f;
        if (releaseFrame < 0 && B(0).IsReleasing) releaseFrame = f;
    }
    // These stop the test while a value is still -1; the differences below would otherwise be
    // computed from an event that never came.
    ASSERT_GE(triggerFrame, 0);
    ASSERT_GE(freedFrame, 0);
    ASSERT_GE(releaseFrame, 0);
    EXPECT_GE(releaseFrame, freedFrame);
    EXPECT_GT(freedFrame - triggerFrame, 60);            // the cage's remove animation ran first
    // At most 121 frames, so a key that triggers on frame 10 must have the caged branch leaving by
    // frame 131.
    EXPECT_LE(releaseFrame - triggerFrame, 2 * 60 + 1);  // within the lock wait's checks
    // The loop below reads the event list directly instead of through CountEvents, so the pending
    // events have to be drained into it first.
    Drain();
    int released = 0;
    for (auto& e : events)
        if (e["kind"] == "game" && e.value("event", "") == "ReleaseCats") ++released;
    EXPECT_EQ(released, 2);  // the key's branch, then the caged one: once
    EXPECT_EQ(CountEvents("OnLevelUp"), 1);
}

TEST_F(ItemLevelTest, PrisonOpensOnlyWithItsSecondKeyWhicheverArrivesFirst) {
    // Plays the level once for each key order. With first = 1 the moves are 3 to 1, then 4 to 2;
    // with first = 2 they are swapped.
    for (int first : {1, 2}) {
        SCOPED_TRACE(first);
        harness = std::make_unique<testing_support::Harness>();
        events = Json::array();
        // The result is dropped on purpose, so that events still waiting from the earlier round
        // are not counted in this one.
        engine::automation::TakeEvents();
        StartAt(PRISON);
        auto items = State()["branches"][0]["items"];
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]["type"], "Prison");
        EXPECT_EQ(items[0]["unlockedCount"], 0);
        // The prison needs two keys and only those are counted, hence 2 and not 3.
        EXPECT_EQ(State()["flow"]["itemCount"], 2);
        // While the prison stands its branch refuses taps.
        int locked = CountSounds("SFX_NOTIFY_NOTENOUGHCOIN");
        Tap(0);
        // Compared with the count taken just before the tap, because sounds add up over the whole
        // round.
        EXPECT_EQ(CountSounds("SFX_NOTIFY_NOTENOUGHCOIN"), locked + 1);
        EXPECT_TRUE(State()["selected"].is_null());

        int second = first == 1 ? 2 : 1;
        Move(first + 2, first);  // b3 -> b1 or b4 -> b2 completes a key's branch
        harness->Seconds(2);
        items = State()["branches"][0]["items"];
        // One key leaves the prison standing: the item is still listed and only its unlockedCount
        // goes from 0 to 1.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]["unlockedCount"], 1);
        Move(second + 2, second);
        harness->Seconds(1.5);
        EXPECT_TRUE(State()["branches"][0]["items"].empty());
        EXPECT_EQ(CountEvents("Opened"), 1);
        // Branch 0 refused taps before; now it takes the last cats and the level is won.
        Move(5, 0);
        EXPECT_EQ(CountEvents("OnLevelUp"), 1);
    }
}

TEST_F(ItemLevelTest, BombAtTwentyWarnsAfterTheSeventeenthMoveAndLosesOnTheTwentieth) {
    StartAt(BOMB_20);
    int coinsBefore = player->CurrentCoin;
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{20}));
    Move(5, 4);  // a full branch: its coins are provisional
    EXPECT_EQ(Mgr().CoinCollected(), 4);
    int at = 1;
    // Fifteen shuttles after the first move make sixteen moves, so the bomb shows 20 - 16 = 4, one
    // above the count that sets off the warning.
    for (int move = 2; move <= 16; ++move) Shuttle(at);
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{4}));
    EXPECT_EQ(CountEvents("BombWarning"), 0);
    // The seventeenth move brings the bomb to 3 and gives the single warning; the two shuttles
    // after it take it to 1 without another event checked here.
    Shuttle(at);
    EXPECT_EQ(CountEvents("BombWarning"), 1);
    EXPECT_EQ(CountSounds("SFX_BOOM_WARNING"), 1);
    Shuttle(at);
    Shuttle(at);
    EXPECT_EQ(CountEvents("OnBombTriggered"), 0);
    // The twentieth move is made with taps, from the branch the cats stand on to the other one of
    // 2 and 3, so that the trigger can be checked before the explosion.
    Tap(at);
    Tap(at == 2 ? 3 : 2);
    EXPECT_EQ(CountEvents("OnBombTriggered"), 1);
    EXPECT_TRUE(Mgr().IsAnimatingFlag());
    harness->Seconds(1.2);
    EXPECT_EQ(CountEvents("OnBombExploded"), 1);
    EXPECT_EQ(CountSounds("SFX_BOOM_EXPLODE"), 1);
    // Explosion and loss are separate steps: after 1.2 s the bomb has gone off but the level is
    // not lost, after 2.25 s in all it is.
    EXPECT_EQ(CountEvents("lose"), 0);
    harness->Seconds(1.05);
    EXPECT_EQ(CountEvents("lose"), 1);
    EXPECT_TRUE(Mgr().IsLostByBomb());
    EXPECT_TRUE(GameSpawner::Branches().empty());
    // The 4 coins from the first move were held by the level only, so losing drops them and the
    // player's balance stays as it was.
    EXPECT_EQ(player->CurrentCoin, coinsBefore);
    EXPECT_EQ(Mgr().CoinCollected(), 0);
    harness->Seconds(1.5);
    // Nothing of the level is left on the item manager's node.
    for (auto* item : ItemMgr::Instance()->gameObject().GetComponentsInChildren<BaseItem>())
        EXPECT_NE(item->transform().Parent(), &ItemMgr::Instance()->transform());
}

// One move takes the count from 1 to 0 and also fills the bomb's branch. The trigger still fires,
// but the full branch wins: the bomb is defused and neither explodes nor loses the level.
TEST_F(ItemLevelTest, BombReachingZeroOnTheMoveThatFillsItsBranchIsDefused) {
    StartAt(BOMB_AT_1);
    Move(1, 0, 3.0);
    EXPECT_EQ(CountEvents("OnBombTriggered"), 1);
    EXPECT_EQ(CountEvents("BombDefused"), 1);
    EXPECT_EQ(CountEvents("OnBombExploded"), 0);
    EXPECT_EQ(CountEvents("lose"), 0);
    EXPECT_FALSE(Mgr().IsLostByBomb());
    EXPECT_FALSE(Mgr().IsAnimating());
    EXPECT_EQ(Mgr().ItemCount(), 0);
    EXPECT_EQ(CountEvents("OnItemCleared"), 1);
    // A further move has to be accepted and counted, which shows that the trigger left nothing
    // blocking the board.
    Move(2, 3);
    EXPECT_EQ(Mgr().MoveCount(), 2);
}

TEST_F(ItemLevelTest, TwoBombsCountIndependentlyEachWithItsNumber) {
    StartAt(TWO_BOMBS);
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{25, 30}));
    EXPECT_EQ(ShownNumbers().size(), 2u);
    int at = 2;
    // Every move counts down both bombs: three shuttles turn 25 and 30 into 22 and 27.
    for (int i = 0; i < 3; ++i) Shuttle(at);
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{22, 27}));
    std::vector<std::string> texts;
    for (auto* n : ShownNumbers()) texts.push_back(n->Txt()->GetText());
    // The indicators may come in any order, so the texts are sorted before they are compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"22", "27"}));

    Move(5, 0, 2.5);  // defuses the first bomb with its branch
    // The same move still counts for the remaining bomb, 27 to 26, while the defused one and its
    // number disappear.
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{26}));
    EXPECT_EQ(ShownNumbers().size(), 1u);
    EXPECT_EQ(Mgr().ItemCount(), 1);
    Shuttle(at);
    EXPECT_EQ(BombTimes(State()), (std::vector<int>{25}));
}

TEST_F(ItemLevelTest, UndoGivesTheBombAMoveBack) {
    StartAt(BOMB_AT_4);
    auto* bomb = B(0).GetCatAtIndex(0)->gameObject().GetComponentInChildren<TimedItemBomb>();
    ASSERT_NE(bomb, nullptr);
    // Reads the animation name anew at each call, so it shows the state after the latest move or
    // undo.
    auto anim = [&] { return bomb->skeletonAnimation->State().GetCurrent(0)->AnimationName(); };
    Move(1, 2);
    EXPECT_EQ(bomb->Time, 3);
    EXPECT_EQ(anim(), "warning");
    Cmd({{"cmd", "undo"}});
    harness->Seconds(1.0);
    EXPECT_EQ(bomb->Time, 4);
    // Undo has to restore the animation as well as the count: 4 is above the warning range, so the
    // bomb is idle again.
    EXPECT_EQ(anim(), "idle");
    Move(1, 2);
    Move(2, 3);
    EXPECT_EQ(bomb->Time, 2);
    Cmd({{"cmd", "undo"}});
    harness->Seconds(1.0);
    EXPECT_EQ(bomb->Time, 3);
    // From 2 the undo leads back to 3, which is still within the warning range, so the animation
    // must not fall back to idle.
    EXPECT_EQ(anim(), "warning");
}

TEST_F(ItemLevelTest, ItemBoosterTriggersCageAndKeyAndClearsOnce) {
    StartAt(CAGE);
    auto reply = Cmd({{"cmd", "item_booster"}});
    // Playing the key by a move gives one trigger event; the booster triggers the cage too, so
    // there are two, yet the clearing event below comes once.
    EXPECT_EQ(CountEvents("OnItemTriggered"), 2);  // the cage and its key
    EXPECT_EQ(State()["flow"]["mode"], -1);
    harness->Seconds(2.0);
    EXPECT_EQ(CountEvents("OnItemCleared"), 1);
    EXPECT_EQ(CountSounds("SFX_CLEAR_ITEM"), 1);
    EXPECT_FALSE(B(0).GetCatAtIndex(0)->IsLocked());
    EXPECT_TRUE(ItemsOnBoard(State()).empty());
    EXPECT_EQ(Mgr().BoosterUsed(), 1);
}

TEST_F(ItemLevelTest, ClockAndIceOpenTheirCatsInsideTheLockWait) {
    // Both levels share one layout of moves: 3 to 1 frees the locked cat on branch 0, then 2 to 0
    // wins.
    for (int level : {CLOCK, ICE}) {
        SCOPED_TRACE(level);
        harness = std::make_unique<testing_support::Harness>();
        events = Json::array();
        StartAt(level);
        Cat* locked = B(0).GetCatAtIndex(0);
        EXPECT_TRUE(locked->IsLocked());
        Move(3, 1, 0.6);
        harness->Seconds(1.0);
        EXPECT_FALSE(locked->IsLocked());
        Move(2, 0);
        EXPECT_EQ(CountEvents("OnLevelUp"), 1);
    }
}

TEST_F(ItemLevelTest, ScheduledLevelsBuildTheirObstacles) {
    // Each row gives the level, its mode, the exact items on the board and the bombs' starting
    // times in ascending order.
    const struct {
        int level;
        int mode;
        std::map<std::string, int> items;
        std::vector<int> bombs;
    } cases[] = {
        {152, 0, {{"Bomb", 1}}, {20}},
        {172, 0, {{"Bomb", 2}}, {25, 30}},
        {217, 1, {{"Cage", 1}, {"Key", 1}}, {}},
        {247, 1, {{"Cage", 2}, {"Key", 2}}, {}},
        {154, 4, {{"Sleep", 1}, {"Clock", 1}}, {}},
        {244, 4, {{"Sleep", 2}, {"Clock", 2}}, {}},
        {164, 3, {{"Ice", 1}, {"Hammer", 1}}, {}},
        {174, 2, {{"Prison", 1}, {"Key", 2}}, {}},
        {184, 4, {{"Sleep", 1}, {"Clock", 1}}, {}},
    };
    StartAt(30);
    for (const auto& c : cases) {
        // All levels are loaded one after another in the same session, so an item left over from
        // the level before would spoil the exact comparison.
        Cmd({{"cmd", "goto_level"}, {"level", c.level}});
        harness->Seconds(1.1);
        auto state = State();
        EXPECT_EQ(state["flow"]["mode"], c.mode) << c.level;
        EXPECT_EQ(ItemsOnBoard(state), c.items) << c.level;
        // Works out the expected item count from the row: bombs and openers count, the obstacles
        // they open do not. Level 174 has one prison and two keys, which gives 2.
        int keys = 0;
        for (auto& [type, n] : c.items)
            if (type == "Bomb" || type == "Key" || type == "Hammer" || type == "Clock") keys += n;
        EXPECT_EQ(state["flow"]["itemCount"], keys) << c.level;
        auto times = BombTimes(state);
        std::sort(times.begin(), times.end());
        EXPECT_EQ(times, c.bombs) << c.level;
    }
}

TEST_F(ItemLevelTest, PositionsNamingMissingBranchesOrCatsAreSkippedWithAClearError) {
    std::vector<std::string> errors;
    // The listener copies each error line into a local vector that it holds by reference, so it
    // has to be removed before this function returns.
    engine::Log::SetListener([&](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    // `placed` is the item count left after the faulty entries are skipped, and `mentions` holds
    // one fragment for each error line, with no further lines allowed.
    const struct {
        int level;
        int placed;
        std::vector<std::string> mentions;
    } cases[] = {
        {BAD_CAGES,
         0,
         {"Level 17: cage 0 not placed: lock position (branch 9, cat 0) names no branch",
          "Level 17: cage 1 not placed: key position (branch 1, cat 3) names no cat"}},
        {FEW_COUNTS,
         1,
         {"Level 18: bomb 1 not placed", "Level 18: bomb 2 not placed: bomb position (branch 2, cat 0)"}},
        {BAD_ICE, 1, {"Level 19: ice 1 not placed: hammer position (branch 3, cat 5) names no cat"}},
        {BAD_PRISON, 0, {"Level 22: prison 0 not placed: branch 7 does not exist"}},
    };
    StartAt(30);
    for (const auto& c : cases) {
        errors.clear();
        Cmd({{"cmd", "goto_level"}, {"level", c.level}});
        harness->Seconds(1.1);
        EXPECT_EQ(Mgr().ItemCount(), c.placed) << c.level;
        EXPECT_EQ(errors.size(), c.mentions.size()) << c.level;
        for (auto& m : c.mentions)
            EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](auto& e) {
                return e.find(m) != std::string::npos;
            })) << m;
        // When nothing could be placed the level runs as one without obstacles, so its mode is -1.
        if (c.placed == 0) {
            EXPECT_EQ(Mgr().CurrentMode(), -1) << c.level;
        }
    }
    engine::Log::SetListener(nullptr);
}

}  // namespace
}  // namespace Velloran::testing
