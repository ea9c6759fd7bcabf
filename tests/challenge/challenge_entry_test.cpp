#include "tests/challenge/ChallengeFixture.h"

#include <vector>

#include "engine/ui/Text.h"

namespace Velloran::testing {
namespace {

using SoundID = AudioManager::SoundID;

std::string TextOf(const std::string& name) {
    auto* o = engine::FindObject(name);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

// Before normal level 10 is won the button shows its padlock, and a tap only says when it opens.
TEST_F(ChallengeTest, TheLockedButtonOnlyGivesItsNotice) {
    StartNormal(10);
    EXPECT_TRUE(Active("btnChallenge"));
    EXPECT_TRUE(Active("imgLock"));
    EXPECT_TRUE(Active("txtLock"));
    EXPECT_FALSE(Active("levelPanel"));
    ClearEvents();
    ASSERT_TRUE(Press("btnChallenge").Ok());
    harness->Seconds(1);
    EXPECT_EQ(CountEvents("ChallengeLocked"), 1);
    EXPECT_FALSE(Mgr().IsChallengeMode());
    EXPECT_EQ(CountEvents("OnLevelRestarted"), 0) << "the board stays";
    EXPECT_EQ(Cmd({{"cmd", "challenge"}, {"on", true}}), Json({{"challenge", false}, {"locked", true}}));
    EXPECT_EQ(CountEvents("ChallengeLocked"), 2);
    EXPECT_FALSE(Mgr().IsChallengeMode());
}

// The unlock is announced once, when normal level 11 starts, and the button shows the level to play.
TEST_F(ChallengeTest, TheButtonUnlocksWithLevelElevenAndSaysSoOnce) {
    int announced = 0;
    auto sub = UnlockChallengeOnLevel::OnChallengeUnlocked.Subscribe([&] { ++announced; });
    player->ChallengeLevel = 6;
    StartNormal(10);
    EXPECT_EQ(announced, 0);
    Cmd({{"cmd", "goto_level"}, {"level", 11}});
    harness->Seconds(1.1);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(Active("imgLock"));
    EXPECT_TRUE(Active("levelPanel"));
    EXPECT_EQ(TextOf("txtLevel"), "关卡 11");
    auto* panel = engine::FindObject("levelPanel");
    ASSERT_NE(panel, nullptr);
    auto* label = panel->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "7");
    Cmd({{"cmd", "goto_level"}, {"level", 12}});
    EXPECT_EQ(announced, 1);
}

// Record 11 of the normal fixture: b0's two outer cats complete b1, four provisional coins.
TEST_F(ChallengeTest, SwitchingInAndOutRebuildsTheBoardSwitchesTheMusicAndTakesBackCoins) {
    StartNormal(11);
    EXPECT_TRUE(Playing(SoundID::BGM));
    int coins = player->CurrentCoin;
    Move(0, 1, 1.5);
    ASSERT_EQ(Mgr().CoinCollected(), 4);
    ASSERT_EQ(player->CurrentCoin, coins + 4);
    ClearEvents();

    ASSERT_TRUE(Press("btnChallenge").Ok());
    EXPECT_EQ(CountEvents("OnChallengeStarted"), 1);
    EXPECT_EQ(player->CurrentCoin, coins) << "the abandoned level's coins are taken back";
    EXPECT_TRUE(Playing(SoundID::BGM_CHALLENGE));
    EXPECT_FALSE(Playing(SoundID::BGM));
    harness->Seconds(1.6);
    Json state = State();
    EXPECT_TRUE(state["challenge"]);
    EXPECT_EQ(state["record"], 0);
    EXPECT_EQ(Colours(4), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(Mgr().LastLevel(), -2);
    EXPECT_FALSE(Active("btnChallenge"));
    EXPECT_FALSE(Active("txtLevel"));
    EXPECT_TRUE(Active("btnBack"));
    EXPECT_EQ(TextOf("txtChallengeLevel"), "Challenge 1");

    Move(4, 3);
    ClearEvents();
    ASSERT_TRUE(Press("btnBack").Ok());
    EXPECT_EQ(CountEvents("OnChallengeEnded"), 1);
    EXPECT_TRUE(Playing(SoundID::BGM));
    EXPECT_FALSE(Playing(SoundID::BGM_CHALLENGE));
    harness->Seconds(1.6);
    state = State();
    EXPECT_FALSE(state["challenge"]);
    EXPECT_EQ(state["record"], 11);
    EXPECT_EQ(state["challengeMarked"], Json::array());
    EXPECT_EQ(Colours(0), std::vector<int>({0, 0, 1, 1})) << "the normal level starts afresh";
    EXPECT_EQ(player->CurrentCoin, coins);
    EXPECT_TRUE(Active("btnChallenge"));
    EXPECT_TRUE(Active("txtLevel"));
    EXPECT_FALSE(Active("btnBack"));
    EXPECT_FALSE(Active("txtChallengeLevel"));
    // The command stands for the two buttons.
    EXPECT_EQ(Cmd({{"cmd", "challenge"}, {"on", true}}), Json({{"challenge", true}, {"locked", false}}));
    EXPECT_EQ(Cmd({{"cmd", "challenge"}, {"on", false}}), Json({{"challenge", false}, {"locked", false}}));
    EXPECT_THROW(Cmd({{"cmd", "challenge"}, {"on", 1}}), engine::automation::CommandError);
}

// A jump to a normal level from challenge play leaves the mode: the level is never built under the
// challenge rules.
TEST_F(ChallengeTest, AJumpToANormalLevelLeavesChallengePlay) {
    StartChallengeAt(0);
    ClearEvents();
    Cmd({{"cmd", "goto_level"}, {"level", 11}});
    EXPECT_EQ(CountEvents("OnChallengeEnded"), 1);
    EXPECT_FALSE(Mgr().IsChallengeMode());
    EXPECT_TRUE(Playing(SoundID::BGM));
    EXPECT_FALSE(Playing(SoundID::BGM_CHALLENGE));
    harness->Seconds(1.1);
    EXPECT_EQ(State()["record"], 11);
    EXPECT_TRUE(Active("btnChallenge"));
    // b0's outer pair completes b1, which leaves at once as in any normal level.
    Move(0, 1, 1.5);
    EXPECT_TRUE(B(1).IsEmpty());
}

}  // namespace
}  // namespace Velloran::testing
