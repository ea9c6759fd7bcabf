#include <cmath>

#include "core/CatAnimation.h"
#include "core/GameController.h"
#include "core/Motion.h"
#include "data/LevelData.h"
#include "tests/core/BoardFixture.h"

namespace Velloran::testing {
namespace {

// Level 9: b0 [0,1,1,1], b1 [2,1], b2 [0,0,0], b3 [2,2,2].
constexpr int SPLIT = 9;

bool Selecting(Cat* cat) {
    return cat->Animation()->CurrentAnimation() == "select";
}

TEST_F(BoardTest, SelectionFollowsTapsAndAReselectionMovesIt) {
    StartAt(BASIC);
    Tap(3);  // empty: nothing to pick up
    EXPECT_TRUE(State()["selected"].is_null());

    Tap(0);
    EXPECT_EQ(State()["selected"], 0);
    EXPECT_TRUE(Selecting(B(0).GetCatAtIndex(3)));
    EXPECT_TRUE(Selecting(B(0).GetCatAtIndex(2)));
    EXPECT_FALSE(Selecting(B(0).GetCatAtIndex(1)));
    EXPECT_TRUE(SawSound("SFX_CAT_CHOOSE"));

    Tap(0);  // the same branch again drops the selection
    EXPECT_TRUE(State()["selected"].is_null());
    EXPECT_FALSE(Selecting(B(0).GetCatAtIndex(3)));

    Tap(0);
    Tap(2);  // outer cat of another colour: the tap moves the selection
    EXPECT_EQ(State()["selected"], 2);
    EXPECT_FALSE(Selecting(B(0).GetCatAtIndex(3)));
    EXPECT_TRUE(Selecting(B(2).GetCatAtIndex(1)));
    EXPECT_EQ(Mgr().MoveCount(), 0);
}

TEST_F(BoardTest, APartialMoveTakesWhatFitsAndLeavesTheRestIdle) {
    StartAt(SPLIT);
    ClearEvents();
    Tap(0);
    Tap(1);
    Drain();
    int moved = -1;
    for (auto& e : events)
        if (e.value("event", "") == "OnCatsMoved") moved = e["count"];
    EXPECT_EQ(moved, 2);
    harness->Seconds(1.0);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(Colours(1), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_FALSE(Selecting(B(0).GetCatAtIndex(1)));
    EXPECT_EQ(Mgr().MoveCount(), 1);
    EXPECT_EQ(State()["undo"], 1);
}

TEST_F(BoardTest, CatsLandInSlotsAndHopBetweenBranchesAtTheSameHeight) {
    StartAt(BASIC);
    Tap(0);
    Tap(1);  // same row, opposite sides: 0.4 s jumps with a 0.8 unit hop
    Cat* first = B(1).GetCatAtIndex(2);
    float peak = -100;
    for (int f = 0; f < 40; ++f) {
        harness->Frames(1);
        peak = std::max(peak, first->transform().Position().y);
    }
    EXPECT_NEAR(peak, B(1).transform().Position().y + 0.8f, 0.05f);
    // Landed in slot 2, where the branch's slots say.
    EXPECT_FALSE(first->IsJumping());
}

TEST_F(BoardTest, CompletionIsAnnouncedOnceByTheLastLanding) {
    StartAt(BASIC);
    ClearEvents();
    Tap(0);
    Tap(1);
    // The second cat starts 0.1 s later; before it lands nothing is completed.
    harness->Seconds(0.45);
    EXPECT_EQ(CountEvents("OnBranchCompleted"), 0);
    EXPECT_EQ(CountEvents("OnBranchPreCompleted"), 1);  // raised as the move starts
    harness->Seconds(0.2);
    EXPECT_EQ(CountEvents("OnBranchCompleted"), 1);
    harness->Seconds(2);
    EXPECT_EQ(CountEvents("OnBranchCompleted"), 1);
    EXPECT_EQ(CountEvents("OnCatsFinishMoved"), 0);
}

// A landing ends its own jump only: a motion someone else started on the cat runs on.
TEST_F(BoardTest, ALandingLeavesOtherMotionsOfTheCatAlone) {
    StartAt(BASIC);
    Tap(0);
    Tap(3);
    Cat* flying = B(3).GetCatAtIndex(0);
    int ended = 0;
    auto other = Motion::Make(0, 1, 1.0f, Motion::Ease::Linear);
    other.OnComplete = [&ended] { ++ended; };
    Motion::Play(flying, std::move(other));
    harness->Seconds(0.6);
    ASSERT_FALSE(flying->IsJumping());  // landed
    harness->Seconds(0.6);
    EXPECT_EQ(ended, 1);
}

TEST_F(BoardTest, ReleaseCreditsAtOnceAndTheWinStartsBeforeTheHopEnds) {
    StartAt(BASIC);
    Tap(0);
    Tap(1);
    harness->Seconds(0.6);
    EXPECT_EQ(player->CurrentCoin, 4);  // credited when the release starts
    EXPECT_EQ(Mgr().CoinCollected(), 4);
    EXPECT_EQ(Mgr().CatCount(), 4);
    EXPECT_TRUE(B(1).IsReleasing);
    EXPECT_TRUE(SawSound("SFX_CAT2"));
    harness->Seconds(1.1);
    EXPECT_TRUE(B(1).IsEmpty());  // the cats left after hopping, the branch stays
    EXPECT_FALSE(B(1).IsReleasing);
    EXPECT_TRUE(SawSound("SFX_GOLD"));
    int coins = 0;
    for (auto& e : events)
        if (e["kind"] == "coin") ++coins;
    EXPECT_EQ(coins, 4);

    Tap(0);
    Tap(2);
    harness->Seconds(0.6);
    EXPECT_TRUE(Mgr().IsWinTransitioning());
    EXPECT_TRUE(B(2).IsReleasing);  // still hopping
    EXPECT_EQ(player->CurrentCoin, 8);
    EXPECT_EQ(Mgr().CoinCollected(), 0);  // won: the coins are kept
    EXPECT_EQ(player->CurrentLevel, BASIC + 1);
    EXPECT_EQ(CountEvents("OnLevelUp"), 1);

    Tap(3);  // input is blocked while winning
    EXPECT_TRUE(State()["selected"].is_null());
    Cmd({{"cmd", "restart"}});
    EXPECT_EQ(CountEvents("OnLevelRestarted"), 0);

    harness->Seconds(2.5);
    EXPECT_FALSE(Mgr().IsWinTransitioning());
    EXPECT_EQ(CountEvents("win"), 1);
    EXPECT_EQ(Mgr().RecordIndex(), BASIC + 1);  // no popup yet: the next level follows
    EXPECT_EQ(player->CurrentCoin, 8);
}

TEST_F(BoardTest, RestartTakesTheLevelsCoinsBack) {
    StartAt(BASIC);
    Tap(0);
    Tap(1);
    harness->Seconds(2);
    ASSERT_EQ(player->CurrentCoin, 4);
    Cmd({{"cmd", "restart"}});
    EXPECT_EQ(player->CurrentCoin, 0);
    EXPECT_EQ(Mgr().CoinCollected(), 0);
    EXPECT_TRUE(Mgr().IsAnimating());
    harness->Seconds(0.5);
    EXPECT_EQ(CountEvents("OnLevelStarted"), 2);
    EXPECT_EQ(Mgr().CatCount(), 8);
    EXPECT_EQ(player->CurrentLevel, BASIC);
    // The coins taken back are reported as spent, on the screen the player was on.
    const auto* spent = analytics->Last("spend_virtual_currency");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->Parameters, (testing_support::Params{{"virtual_currency_name", "coin"},
                                                          {"value", 4.0},
                                                          {"placement", "Ingame"},
                                                          {"item_type", "revoke_lose"},
                                                          {"item_id", ""},
                                                          {"network_connect_type", "wifi"}}));
}

TEST_F(BoardTest, UndoSendsAPlainMoveBack) {
    StartAt(BASIC);
    Tap(0);
    Tap(3);
    harness->Seconds(1);
    ASSERT_EQ(Colours(3), (std::vector<int>{1, 1}));
    Cmd({{"cmd", "undo"}});
    EXPECT_EQ(State()["undo"], 0);
    harness->Seconds(1);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_TRUE(B(3).IsEmpty());
    EXPECT_EQ(Mgr().BoosterUsed(), 1);
    Cmd({{"cmd", "undo"}});  // nothing left to undo
    EXPECT_EQ(Mgr().BoosterUsed(), 1);
}

TEST_F(BoardTest, UndoRebuildsACompletedBranchAndTakesItsCoinsBack) {
    StartAt(BASIC);
    Tap(0);
    Tap(1);
    harness->Seconds(2);
    ASSERT_TRUE(B(1).IsEmpty());
    ASSERT_EQ(player->CurrentCoin, 4);
    Cmd({{"cmd", "undo"}});
    EXPECT_EQ(Colours(1), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(player->CurrentCoin, 0);
    EXPECT_EQ(Mgr().CoinCollected(), 0);
    EXPECT_EQ(Mgr().CatCount(), 8);
    EXPECT_GT(B(0).AnimatingObjects, 0);
    EXPECT_GT(B(1).AnimatingObjects, 0);
    harness->Seconds(0.45);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 0}));  // the cats wait 0.5 s before jumping back
    harness->Seconds(0.1);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 0, 1, 1}));
    harness->Seconds(1);
    EXPECT_EQ(Colours(1), (std::vector<int>{1, 1}));
    EXPECT_FALSE(Mgr().IsAnimating());
    EXPECT_EQ(CountEvents("OnBranchCompleted"), 1);  // the jump back completes nothing
}

TEST_F(BoardTest, UndoIsRefusedWhileCatsAreInFlight) {
    StartAt(BASIC);
    Tap(0);
    Tap(3);
    harness->Frames(2);
    Cmd({{"cmd", "undo"}});
    EXPECT_EQ(State()["undo"], 1);
    harness->Seconds(1);
    EXPECT_EQ(Colours(3), (std::vector<int>{1, 1}));
}

TEST_F(BoardTest, TwoUndosWalkBackInReverseOrder) {
    StartAt(BASIC);
    Tap(0);
    Tap(3);
    harness->Seconds(1);
    Tap(2);
    Tap(0);  // completes b0: its cats cheer and leave
    harness->Seconds(2);
    ASSERT_TRUE(B(0).IsEmpty());
    Cmd({{"cmd", "undo"}});
    harness->Seconds(2);
    Cmd({{"cmd", "undo"}});
    harness->Seconds(2);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(Colours(2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(B(3).IsEmpty());
}

TEST_F(BoardTest, ASplitOnlyBoardIsStuckAndOffersTheRetryPopup) {
    StartAt(3);  // level 3: no booster hint applies yet
    Tap(0);
    Tap(1);
    harness->Seconds(0.7);
    EXPECT_TRUE(Mgr().IsOutOfMove());
    EXPECT_EQ(CountEvents("retry"), 0);
    harness->Seconds(1.0);
    EXPECT_EQ(CountEvents("retry"), 1);
    // Stuck is not lost: the split move is still allowed.
    Tap(1);
    Tap(0);
    harness->Seconds(1);
    EXPECT_EQ(Colours(0), (std::vector<int>{0, 1, 1, 1}));
}

// The retry popup comes a second after the dead end, if the board is still stuck by then.
TEST_F(BoardTest, TheRetryPopupLooksAtTheBoardAgainWhenItsSecondComes) {
    // Level 3: b0 [0,1], b1 [2,3,3,3], b2 empty; moving b0's outer cat onto b2 leaves no move.
    MapData map;
    for (int i = 0; i < 4; ++i) {
        LevelData l;
        l.level = i;
        for (auto& row : std::vector<std::vector<int>>{{0, 1, -1, -1}, {2, 3, 3, 3}, {-1, -1, -1, -1}})
            l.branches.push_back({row});
        map.maps.push_back(l);
    }
    LevelFiles::Use(std::make_shared<const MapData>(map), nullptr);
    for (const char* then : {"undo", "skip"}) {
        SCOPED_TRACE(then);
        if (!GameMgr::HasInstance())
            StartAt(3);
        else {
            Cmd({{"cmd", "goto_level"}, {"level", 3}});
            harness->Seconds(1.1);
        }
        Tap(0);
        Tap(2);
        harness->Seconds(0.5);
        ASSERT_TRUE(Mgr().IsOutOfMove());
        ClearEvents();
        Cmd({{"cmd", then}});  // the undo gives the empty branch back; the skip wins the level
        harness->Seconds(1.0);
        EXPECT_EQ(CountEvents("retry"), 0);
        harness->Seconds(3);
    }
}

TEST_F(BoardTest, ABoardWithAnEmptyBranchIsNeverStuck) {
    StartAt(BASIC);
    Tap(2);
    Tap(3);
    harness->Seconds(1);
    ASSERT_TRUE(B(2).IsEmpty());
    EXPECT_FALSE(Mgr().IsOutOfMove());
    harness->Seconds(1.5);
    EXPECT_EQ(CountEvents("retry"), 0);
}

TEST_F(BoardTest, ALockedOuterCatCannotBeSelected) {
    StartAt(BASIC);
    B(0).GetCatAtIndex(3)->SetLocked(true);
    ClearEvents();
    Tap(0);
    EXPECT_TRUE(State()["selected"].is_null());
    EXPECT_TRUE(SawSound("SFX_NOTIFY_NOTENOUGHCOIN"));
    EXPECT_FALSE(SawSound("SFX_CAT_CHOOSE"));
    // A lock in the middle cuts the run there.
    B(0).GetCatAtIndex(3)->SetLocked(false);
    B(0).GetCatAtIndex(2)->SetLocked(true);
    EXPECT_EQ(B(0).GetMovableCats().size(), 1u);
}

TEST_F(BoardTest, TappingAPrisonBranchOnlyPlaysTheLockedSound) {
    StartAt(BASIC);
    B(1).SetLocked(true);
    int clicks = 0;
    auto sub = Branch::OnBranchClicked.Subscribe([&](Branch*) { ++clicks; });
    ClearEvents();
    Tap(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(SawSound("SFX_NOTIFY_NOTENOUGHCOIN"));
    Mgr().OnPopupShow();  // behind a popup the tap is passed on (and dropped by the flow)
    Tap(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BoardTest, TheTutorialAcceptsOnlyTheGuidedBranch) {
    StartAt(1);
    EXPECT_EQ(State()["flow"]["state"], "TUT1_1");
    Tap(1);
    EXPECT_TRUE(State()["selected"].is_null());
    Tap(0);
    EXPECT_EQ(State()["flow"]["state"], "TUT1_2");
    Tap(2);
    EXPECT_EQ(State()["selected"], 0);
    Tap(1);
    EXPECT_EQ(State()["flow"]["state"], "NONE");
    EXPECT_EQ(Mgr().MoveCount(), 1);
}

struct Lesson {
    int level;
    const char* first;
    const char* second;
};

// A guided tap the move controller ignores (the branches are still sliding in) leaves the lesson
// where it is; the same tap once the board has settled moves it on.
TEST_F(BoardTest, ALessonStepWaitsForATapTheControllerAccepts) {
    for (const Lesson& lesson : {Lesson{1, "TUT1_1", "TUT1_2"}, Lesson{2, "TUT2_1", "TUT2_2"}}) {
        SCOPED_TRACE(lesson.level);
        if (!GameMgr::HasInstance()) {
            player->CurrentLevel = lesson.level;
            BuildGameScene();
            harness->Frames(1);
        } else {
            Cmd({{"cmd", "goto_level"}, {"level", lesson.level}});
        }
        harness->Seconds(0.7);
        ASSERT_GT(B(0).AnimatingObjects, 0);
        Tap(0);
        EXPECT_EQ(State()["flow"]["state"], lesson.first);
        EXPECT_TRUE(State()["selected"].is_null());
        harness->Seconds(0.4);
        Tap(0);
        EXPECT_EQ(State()["flow"]["state"], lesson.second);
        EXPECT_EQ(State()["selected"], 0);
        Tap(1);
        EXPECT_EQ(State()["flow"]["state"], "NONE");
        EXPECT_EQ(Mgr().MoveCount(), 1);
        harness->Seconds(3);
    }
}

}  // namespace
}  // namespace Velloran::testing
