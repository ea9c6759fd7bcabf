#include <functional>

#include "core/GameController.h"
#include "core/rules/Rules.h"
#include "data/LevelData.h"
#include "tests/core/BoardFixture.h"

namespace Velloran::testing {
namespace {

// Level 11: BASIC with a bomb of 7 moves on b0's inner cat.
constexpr int BOMB = 11;

class RebuildTest : public BoardTest {
public:
    // For the interruptions of the table below.
    using BoardTest::Cmd;
    using BoardTest::harness;
    using BoardTest::Mgr;
    using BoardTest::Tap;

    // The board of `level` as its record lays it out, settled and playable, with nothing left over
    // from before: no branch busy, no flow sequence or popup pending.
    void ExpectCleanBoard(int level) {
        const LevelData* record = LevelFiles::NormalRecord(level);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(GameSpawner::Branches().size(), record->branches.size());
        int cats = 0;
        for (std::size_t i = 0; i < record->branches.size(); ++i) {
            Branch& b = B(static_cast<int>(i));
            EXPECT_EQ(b.AnimatingObjects, 0) << "branch " << i;
            EXPECT_FALSE(b.IsReleasing) << "branch " << i;
            EXPECT_EQ(b.Colours(), Rules::CatsFromSlots(record->branches[i].branch)) << "branch " << i;
            cats += b.CurrentCatCount();
        }
        EXPECT_EQ(Mgr().CatCount(), cats);
        EXPECT_EQ(Mgr().RecordIndex(), level);
        EXPECT_FALSE(Mgr().IsAnimating());
        EXPECT_FALSE(Mgr().IsWinTransitioning());
        EXPECT_EQ(Mgr().ShowingPopupCount(), 0);
        EXPECT_EQ(Mgr().Controller()->SelectedBranch(), nullptr);
    }

    void Goto(int level) { Cmd({{"cmd", "goto_level"}, {"level", level}}); }

    // Plays the bomb level to its 7th move and waits `after` seconds into the explosion.
    void SetOffBomb(double after) {
        Goto(BOMB);
        harness->Seconds(1.1);
        // b1's pair back and forth over the empty b3.
        for (int move = 0; move < 7; ++move) {
            Tap(move % 2 == 0 ? 1 : 3);
            Tap(move % 2 == 0 ? 3 : 1);
            harness->Seconds(move < 6 ? 0.8 : after);
        }
        ASSERT_TRUE(Mgr().IsAnimatingFlag());  // the explosion has started
        ASSERT_FALSE(Mgr().IsLostByBomb());
    }
};

struct Interruption {
    const char* name;
    std::function<void(RebuildTest&)> before;  // runs on BASIC, up to the moment of the jump
};

class GotoLevelAnyMoment : public RebuildTest, public ::testing::WithParamInterface<Interruption> {};

// `goto_level` jumps whatever the board is doing, and what was running does not reach into the new
// board later: no late slide-in end, win, rebuild, cats sent home, explosion or lose popup.
TEST_P(GotoLevelAnyMoment, LeavesACleanBoard) {
    StartAt(BASIC);
    GetParam().before(*this);
    // The jump, then enough rebuilds to take every pooled branch out again.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Goto(BASIC);
        harness->Seconds(1.1);
        ExpectCleanBoard(BASIC);
    }
    ClearEvents();
    harness->Seconds(4);
    EXPECT_EQ(CountEvents("OnLevelStarted"), 0);
    EXPECT_EQ(CountEvents("OnLevelRestarted"), 0);
    EXPECT_EQ(CountEvents("win"), 0);
    EXPECT_EQ(CountEvents("lose"), 0);
    ExpectCleanBoard(BASIC);
    // And it plays: a move onto the empty branch lands and settles.
    Tap(0);
    Tap(3);
    harness->Seconds(1);
    EXPECT_EQ(Colours(3), (std::vector<int>{1, 1}));
    EXPECT_FALSE(Mgr().IsAnimating());
}

INSTANTIATE_TEST_SUITE_P(
    Board, GotoLevelAnyMoment,
    ::testing::Values(
        // Each jump hides branches that are still sliding in; the pooled ones come back later.
        Interruption{"DuringSlideIns",
                     [](RebuildTest& t) {
                         t.Goto(1);
                         t.harness->Frames(1);
                         t.Goto(2);
                         t.harness->Frames(1);
                         t.Goto(0);
                         t.harness->Seconds(3);
                     }},
        Interruption{"DuringAChallengeSwitch",
                     [](RebuildTest& t) {
                         t.Mgr().StartChallenge();
                         t.harness->Seconds(0.7);
                         t.Mgr().EndChallenge();
                         t.harness->Seconds(0.3);
                     }},
        Interruption{"DuringTheWinWait",
                     [](RebuildTest& t) {
                         t.Cmd({{"cmd", "skip"}});
                         t.harness->Seconds(1);
                     }},
        Interruption{"DuringTheRestartWait",
                     [](RebuildTest& t) {
                         t.Cmd({{"cmd", "restart"}});
                         t.harness->Seconds(0.2);
                     }},
        Interruption{"WhileCatsAreFlying",
                     [](RebuildTest& t) {
                         t.Tap(0);
                         t.Tap(1);
                         t.harness->Seconds(0.2);
                     }},
        Interruption{"WhileABranchIsReleasing",
                     [](RebuildTest& t) {
                         t.Tap(0);
                         t.Tap(1);
                         t.harness->Seconds(0.8);
                     }},
        Interruption{"BeforeUndoSendsCatsHome",
                     [](RebuildTest& t) {
                         t.Tap(0);
                         t.Tap(1);
                         t.harness->Seconds(2);
                         t.Cmd({{"cmd", "undo"}});
                         t.harness->Seconds(0.45);
                     }},
        Interruption{"WhileABombGoesOff", [](RebuildTest& t) { t.SetOffBomb(0.2); }},
        // Blown up, the level is lost a second later.
        Interruption{"BeforeABombLosesTheLevel", [](RebuildTest& t) { t.SetOffBomb(1.5); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The bomb has cleared the board: boosters stay refused on the empty board until the lose popup's
// retry has rebuilt the level.
TEST_F(RebuildTest, BoostersWaitForTheRebuildAfterABombLoss) {
    StartAt(BASIC);
    SetOffBomb(0.2);
    harness->Seconds(2.5);
    ASSERT_TRUE(Mgr().IsLostByBomb());
    ASSERT_TRUE(GameSpawner::Branches().empty());
    EXPECT_EQ(CountEvents("lose"), 1);
    int boosters = Mgr().BoosterUsed();
    for (const char* booster : {"skip", "add_branch", "undo", "item_booster"}) {
        Cmd({{"cmd", booster}});
        harness->Seconds(0.1);
        EXPECT_TRUE(GameSpawner::Branches().empty()) << booster;
        EXPECT_FALSE(Mgr().IsAnimatingFlag()) << booster;
        EXPECT_FALSE(Mgr().IsBranchAdded()) << booster;
    }
    EXPECT_FALSE(Mgr().isSkip);
    EXPECT_EQ(Mgr().BoosterUsed(), boosters);
    Cmd({{"cmd", "restart"}});  // the lose popup's retry
    harness->Seconds(1.6);
    ExpectCleanBoard(BOMB);
}

}  // namespace
}  // namespace Velloran::testing
