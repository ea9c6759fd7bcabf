#include "tests/challenge/ChallengeFixture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/LevelData.h"
#include "items/TimedItemBomb.h"

namespace Velloran::testing {
namespace {

bool AllEmpty() {
    const auto& all = GameSpawner::Branches();
    return std::all_of(all.begin(), all.end(), [](Branch* b) { return b->IsEmpty(); });
}

// Record 0: four branches three cats deep and a fifth holding one cat of each colour, so each of
// four moves completes a branch and the fourth completes the board.
TEST_F(ChallengeTest, ThreeOfFourBranchesWaitAndTheFourthReleasesTheWholeBoard) {
    StartChallengeAt(0);
    ASSERT_TRUE(Mgr().IsChallengeMode());
    int coins = player->CurrentCoin;
    ClearEvents();
    Move(4, 3);
    Move(4, 2);
    Move(4, 1);
    EXPECT_EQ(State()["challengeMarked"], Json::array({1, 2, 3}));
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(B(b).IsPreCompleted);
        EXPECT_TRUE(B(b).IsReleasing);
        EXPECT_EQ(Colours(b), std::vector<int>(4, b));
        for (Cat* c : B(b).Cats()) EXPECT_TRUE(c->IsFinished()) << "a waiting cat cheers";
    }
    EXPECT_FALSE(Mgr().IsChallengePreCleared());
    EXPECT_FALSE(Mgr().IsChallengeCleared());
    EXPECT_EQ(Mgr().CatCount(), 16);
    EXPECT_EQ(player->CurrentCoin, coins);
    EXPECT_EQ(CountEvents("ReleaseCats"), 0);
    EXPECT_EQ(CountEvents("OnChallengePreFinished"), 0);
    // Each marked branch cheered with its colour's sound.
    for (const char* sound : {"SFX_CAT2", "SFX_CAT3", "SFX_CAT4"}) EXPECT_TRUE(SawSound(sound)) << sound;

    // The fourth: every branch pre-marked as it starts, then all of them leave together.
    Tap(4);
    harness->Frames(1);
    Tap(0);
    harness->Frames(1);
    EXPECT_EQ(CountEvents("OnChallengePreFinished"), 1);
    int frames = 0;
    while (!B(0).IsEmpty() && !B(1).IsEmpty() && frames++ < 300) harness->Frames(1);
    EXPECT_TRUE(AllEmpty()) << "the branches empty in the same frame";
    EXPECT_EQ(CountEvents("ReleaseCats"), 4);
    // Four branches of four cats: 1 coin each (4 x 0.3 rounds to 1).
    EXPECT_EQ(player->CurrentCoin, coins + 4);
    EXPECT_EQ(CountEvents("OnChallengeLevelUp"), 1);
    EXPECT_EQ(player->ChallengeLevel, 1);
    // The back button waits while the win plays out; the win popup always opens, 2.5 s on.
    ASSERT_TRUE(Press("btnBack").Ok());
    EXPECT_TRUE(Mgr().IsChallengeMode());
    harness->Seconds(2.6);
    EXPECT_EQ(ShownPopup(), "PopupWinChallenge");
}

TEST_F(ChallengeTest, UndoTakesTheMarkOffAWaitingBranch) {
    StartChallengeAt(0);
    Move(4, 3);
    ASSERT_TRUE(B(3).IsReleasing);
    Cmd({{"cmd", "undo"}});
    harness->Seconds(0.8);
    EXPECT_FALSE(B(3).IsReleasing);
    EXPECT_FALSE(B(3).IsPreCompleted);
    EXPECT_EQ(Colours(3), std::vector<int>({3, 3, 3}));
    EXPECT_EQ(Colours(4), std::vector<int>({0, 1, 2, 3}));
    for (Cat* c : B(3).Cats()) EXPECT_FALSE(c->IsFinished()) << "back to idle";
    EXPECT_EQ(State()["challengeMarked"], Json::array());
    // The branch plays on as an ordinary one: filled again, it waits again.
    Move(4, 3);
    EXPECT_TRUE(B(3).IsReleasing);
}

// Record 3: a bomb with one move left on the branch the first move fills.
TEST_F(ChallengeTest, ABombOnTheBranchTheMoveFillsNeverGoesOff) {
    StartChallengeAt(3);
    auto* bomb = B(1).Cats().at(0)->gameObject().GetComponentInChildren<TimedItemBomb>();
    ASSERT_NE(bomb, nullptr);
    ASSERT_EQ(bomb->Time, 1);
    Move(2, 1);
    harness->Seconds(3);
    EXPECT_FALSE(Mgr().IsLostByBomb());
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(Mgr().MoveCount(), 1);
    EXPECT_TRUE(B(1).IsReleasing);
    Move(2, 0, 1.5);
    EXPECT_TRUE(AllEmpty());
    EXPECT_FALSE(Mgr().IsLostByBomb());
    EXPECT_EQ(player->ChallengeLevel, 4);
}

// One branch completing the board: n cats pay n x 0.3 rounded half to even.
TEST_F(ChallengeTest, ReleasedCatsPayThreeTenthsOfACoinEach) {
    struct Case {
        int challengeLevel, cats, coins;
    };
    for (Case c : {Case{1, 4, 1}, Case{2, 5, 2}}) {
        SCOPED_TRACE(c.cats);
        StartChallengeAt(c.challengeLevel);
        int before = player->CurrentCoin;
        ClearEvents();
        Move(1, 0, 1.5);
        Drain();
        auto release = std::find_if(events.begin(), events.end(),
                                    [](const Json& e) { return e.value("event", "") == "ReleaseCats"; });
        ASSERT_NE(release, events.end());
        EXPECT_EQ((*release)["num"], c.cats);
        EXPECT_EQ((*release)["coins"], c.coins);
        EXPECT_EQ(player->CurrentCoin, before + c.coins);
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
    }
}

// Past 300 the series cycles through records 50 to 299, on a list of exactly 300 records.
TEST_F(ChallengeTest, ProgressPastThreeHundredCyclesThroughRecordsFiftyTo299) {
    auto normal =
        LevelFiles::Load(VELLORAN_TEST_DATA_DIR "/core/levels.json", *std::make_unique<std::string>());
    auto list = std::make_shared<MapData>();
    const MapData* fixture = LevelFiles::Challenge();
    ASSERT_NE(fixture, nullptr);
    for (int i = 0; i < 300; ++i) {
        LevelData record = fixture->maps.at(1);
        record.level = i + 1;
        list->maps.push_back(record);
    }
    LevelFiles::Use(normal, list);
    struct Case {
        int progress, record;
    };
    for (Case c : {Case{0, 0}, Case{299, 299}, Case{300, 50}, Case{549, 299}, Case{550, 50}, Case{551, 51},
                   Case{800, 50}}) {
        SCOPED_TRACE(c.progress);
        int index = -1;
        ASSERT_NE(LevelFiles::ChallengeRecord(c.progress, &index), nullptr);
        EXPECT_EQ(index, c.record);
    }
    // Through the game: progress 550 builds record 50 and shows level 551.
    player->ChallengeLevel = 550;
    StartNormal(12);
    ClearEvents();
    ASSERT_TRUE(Press("btnChallenge").Ok());
    harness->Seconds(1.6);
    EXPECT_EQ(State()["record"], 50);
    Drain();
    auto started = std::find_if(events.begin(), events.end(), [](const Json& e) {
        return e.value("event", "") == "OnChallengeLevelStarted";
    });
    ASSERT_NE(started, events.end());
    EXPECT_EQ((*started)["level"], 551);
}

// The mode is taught in the series that shows it first: challenge level 4 brings the first bomb of
// the challenge list, normal level 11 the first of the normal list.
TEST_F(ChallengeTest, TheBombLessonComesWithTheFirstBombTheChallengeSeriesShows) {
    struct Case {
        int challengeLevel, normalLevel;
        bool lesson;
    };
    for (Case c : {Case{3, 11, true}, Case{3, 12, false}, Case{4, 11, false}}) {
        SCOPED_TRACE(::testing::Message() << c.challengeLevel << " " << c.normalLevel);
        StartChallengeAt(c.challengeLevel, c.normalLevel);
        EXPECT_EQ(Mgr().CurrentMode(), static_cast<int>(GameMode::Boom));
        EXPECT_EQ(Mgr().IsModeLessonShowing(), c.lesson);
        harness.reset();
        harness = std::make_unique<testing_support::Harness>();
    }
}

TEST_F(ChallengeTest, ALevelWithoutModesHasNoObstaclesAndItsTimeIsOnlyPublished) {
    StartChallengeAt(0);
    EXPECT_EQ(Mgr().CurrentMode(), -1);
    EXPECT_EQ(Mgr().ItemCount(), 0);
    Drain();
    auto time = std::find_if(events.begin(), events.end(), [](const Json& e) {
        return e.value("event", "") == "OnChallengeLevelStartTime";
    });
    ASSERT_NE(time, events.end());
    EXPECT_EQ((*time)["time"], 90);
    // Untimed: far past its 90 s the level is still on.
    harness->Seconds(120);
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(Mgr().CatCount(), 16);
}

}  // namespace
}  // namespace Velloran::testing
