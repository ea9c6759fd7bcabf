/*
 * Plays challenge wins through to their popups and checks the path of a reward package: the win
 * popup's bar grows by a fifth per win, a full bar leads to the reward popup, and that popup pays
 * the package once, or twice after a video. The fixture puts the catalogue and a small reward
 * table on the player before a test builds its scene. Waits are counted from the frame a popup
 * opens or a button is pressed, so steps and their durations depend on each other. Payout and
 * entry order are also checked directly, without playing a level.
 */
#include "tests/challenge/ChallengeFixture.h"

#include <string>
#include <vector>

#include "challenge/ChallengePopups.h"
#include "challenge/PopupChallengeReward.h"
#include "challenge/PopupChallengeUnlocked.h"
#include "challenge/PopupChallengeWin.h"
#include "data/BoosterPackSO.h"
#include "data/ChallengeReward.h"
#include "data/Content.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/clients/AdNetworkClient.h"
#include "shell/ShellScenes.h"
#include "shell/UiWorldAnchor.h"
#include "tests/support/FakeAdNetwork.h"

namespace Velloran::testing {
namespace {

using RT = ChallengeRewardType;

// The defaults give a bag that the draw can take, so a test that only cares about the entries
// passes nothing else. Both strings and lists come in by value and are moved into the package.
ChallengeRewardPackage Package(std::vector<ChallengeReward> rewards, int weight = 1,
                               std::string skin = "Bag_2") {
    ChallengeRewardPackage p;
    p.Rewards = std::move(rewards);
    p.RatioWeight = weight;
    p.PackSprite = "challenge/pack_0";
    p.SkelSkin = std::move(skin);
    return p;
}

// Challenge play on the shipped catalogue (boosters and all) with a reward table of two packages:
// the one being filled and, as the only one the draw can take, the next.
class ChallengeRewardTest : public ChallengeTest {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        ASSERT_TRUE(LoadContentFromResources(*player).Ok());
        ASSERT_EQ(LoadShellSkeletons(), "");
        player->InitData();
        auto table = std::make_shared<ChallengeRewardSO>();
        // Weights 0 and 1 fix the outcome of the draw at index 1, so the test of the fifth win can
        // expect an exact index. Changing either weight makes that expectation random or wrong.
        table->RewardPackages = {Package({{RT::Undo, 2}, {RT::Coin, 100}, {RT::Bomb, 1}}, 0),
                                 Package({{RT::Coin, 50}}, 1, "Chest_1")};
        // Set after the catalogue load and InitData, so that nothing those calls do to the
        // player's rewards can replace this table.
        player->ChallengeRewards = table;
        player->ChallengeRewardIndex = 0;
    }

    // Wins challenge level `progress` (0-based) and runs to the frame its win popup opens.
    PopupChallengeWin& WinChallenge(int progress) {
        StartChallengeAt(progress);
        // Wins without playing the board, so the result does not depend on the layout of the
        // record.
        Mgr().ForceNext();
        // Stops on the frame the popup opens, which makes that frame time zero for the waits in
        // the tests. The cap of 300 frames turns a popup that fails to open into a failed check
        // instead of an endless loop.
        for (int f = 0; f < 300 && ShownPopup() != "PopupWinChallenge"; ++f) harness->Frames(1);
        EXPECT_EQ(ShownPopup(), "PopupWinChallenge");
        auto* popup = PopupChallengeWin::Current();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }

    // A missing object, or one without a text, reads as an empty string, so a comparison with the
    // expected label fails instead of following a null pointer.
    std::string ShownText(const std::string& name) {
        auto* o = engine::FindObject(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->GetText() : std::string();
    }
    // For booster types only: BoosterFor returns null for Coin, which would be dereferenced here.
    int Booster(RT type) { return PopupChallengeReward::BoosterFor(*player, type)->UsageNumber; }
};

TEST_F(ChallengeRewardTest, TheFirstWinFillsAFifthAndOffersTheNextLevelAfter750ms) {
    auto& popup = WinChallenge(0);
    EXPECT_EQ(player->ChallengeLevel, 1);
    // The bar opens at the share held before this win, 0 of 5, and then fills to the share after
    // it, 1 of 5 = 0.2.
    EXPECT_FLOAT_EQ(popup.ShownProgress(), 0.0f);
    EXPECT_EQ(ShownText("txtProgress"), "0%");
    // With the package still incomplete, closing this popup is what builds the next level. On a
    // completing win the reward popup takes over that job.
    EXPECT_TRUE(popup.CanRestartOnHide());
    // The two reads at 0.7 s and 0.8 s bracket the 750 ms at which the button appears.
    harness->Seconds(0.7);
    EXPECT_FALSE(popup.NextShown());
    harness->Seconds(0.1);
    EXPECT_TRUE(popup.NextShown());
    harness->Seconds(0.25);  // the bar: 0.5 s wait, then 0.5 s of filling
    EXPECT_FLOAT_EQ(popup.ShownProgress(), 0.2f);
    EXPECT_EQ(ShownText("txtProgress"), "20%");
    EXPECT_EQ(ShellStateJson()["challengePopup"]["nextShown"], true);
    EXPECT_EQ(CountEvents("OnChallengeRewardReceived"), 0);
    EXPECT_EQ(CountEvents("NextChallengeReward"), 0);

    ASSERT_TRUE(Press("btnNext").Ok());
    harness->Seconds(0.5 + 1.1);
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_TRUE(Mgr().IsChallengeMode());
    EXPECT_EQ(Mgr().RecordIndex(), 1) << "the next challenge level is built";
    EXPECT_EQ(player->ChallengeRewardIndex, 0) << "the package stays until it is complete";
}

TEST_F(ChallengeRewardTest, TheFifthWinCompletesThePackageDrawsTheNextAndTheRewardPopupPaysOnce) {
    std::vector<ChallengeRewardPackage> received;
    // Subscribed before the win because the event has already fired when WinChallenge returns. The
    // packages are copied so they can be inspected afterwards.
    auto sub = PopupChallengeWin::OnChallengeRewardReceived.Subscribe(
        [&](const ChallengeRewardPackage& p) { received.push_back(p); });
    const int coins = player->CurrentCoin, undo = Booster(RT::Undo), bomb = Booster(RT::Bomb);
    auto& popup = WinChallenge(4);
    EXPECT_EQ(player->ChallengeLevel, 5);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Rewards.size(), 3u);
    EXPECT_FALSE(popup.CanRestartOnHide());
    EXPECT_EQ(player->ChallengeRewardIndex, 1) << "the next package is drawn";
    EXPECT_EQ(CountEvents("OnChallengeRewardReceived"), 1);
    bool drawn = false, savedAfter = false;
    // Walks the events in order: a save counts only if it follows the draw, since an earlier one
    // would not hold the new package index.
    for (auto& e : events) {
        if (e.value("event", "") == "NextChallengeReward") drawn = true;
        if (drawn && e.value("event", "") == "SaveGame") savedAfter = true;
    }
    EXPECT_TRUE(savedAfter) << "the draw is saved";
    // The player's index has already moved on to 1, so the popup has to keep its own index to show
    // the right package.
    EXPECT_EQ(popup.PackageIndex(), 0) << "the popup shows the package it completed";
    EXPECT_FALSE(Active("btnAd"));
    // Four earlier wins give 4 / 5 = 0.8, and the fifth fills the rest.
    EXPECT_FLOAT_EQ(popup.ShownProgress(), 0.8f);
    harness->Seconds(1.1);
    EXPECT_FLOAT_EQ(popup.ShownProgress(), 1.0f);
    EXPECT_EQ(ShownText("txtProgress"), "100%");
    harness->Seconds(1.5);
    // At 2.6 s the button is still absent, because the reward popup follows by itself.
    EXPECT_FALSE(popup.NextShown());
    EXPECT_EQ(ShownPopup(), "PopupWinChallenge");
    harness->Seconds(0.5);  // the completion event, 3 s on
    ASSERT_EQ(ShownPopup(), "PopupChallengeReward");
    auto* reward = PopupChallengeReward::Current();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->Package().Rewards.size(), 3u);
    EXPECT_EQ(Mgr().RecordIndex(), 4) << "the win popup closed without building a level";

    harness->Seconds(0.6);
    ASSERT_TRUE(reward->NextShown());
    ClearEvents();
    ASSERT_TRUE(Press("btnNext").Ok());
    EXPECT_EQ(player->CurrentCoin, coins + 100);
    EXPECT_EQ(Booster(RT::Undo), undo + 2);
    EXPECT_EQ(Booster(RT::Bomb), bomb + 1);
    EXPECT_EQ(CountEvents("SaveGame"), 1);
    (void)Press("btnNext");  // a second tap while the entries fly pays nothing
    EXPECT_EQ(player->CurrentCoin, coins + 100);
    harness->Seconds(2.85);
    EXPECT_EQ(ShownPopup(), "PopupChallengeReward") << "open for 2 s after the entries have flown";
    ClearEvents();
    // The first 0.2 s passes the closing, 2.85 + 0.2 = 3.05 s after the tap. The rest covers the
    // restart and the slide-in.
    harness->Seconds(0.2 + 0.5 + 1.1);
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(CountEvents("OnChallengeLevelStarted"), 1) << "closing builds the next challenge level";
}

TEST_F(ChallengeRewardTest, TheVideoPaysThePackageTwice) {
    auto& network = testing_support::MakeRewardedVideoReady(*harness);
    const int coins = player->CurrentCoin, undo = Booster(RT::Undo);
    // Progress 9 is the tenth win, which completes a package just as the fifth does.
    WinChallenge(9);
    harness->Seconds(3.1);
    ASSERT_EQ(ShownPopup(), "PopupChallengeReward");
    ASSERT_TRUE(Press("btnAd").Ok());
    harness->Frames(2);
    EXPECT_EQ(player->CurrentCoin, coins) << "nothing before the video pays";
    ASSERT_TRUE(network.Reward());
    ASSERT_TRUE(network.Close(Korvex::Clients::AdFormat::Rewarded));
    harness->Frames(1);
    // Twice the package: 2 x 100 coins here and 2 x 2 undos below.
    EXPECT_EQ(player->CurrentCoin, coins + 200);
    EXPECT_EQ(Booster(RT::Undo), undo + 4);
    // The press may be refused or accepted; the check fails only if an accepted press changes the
    // coins. The press is evaluated first, so the coins are read after it.
    EXPECT_FALSE(Press("btnNext").Ok() && player->CurrentCoin != coins + 200);
    EXPECT_EQ(player->CurrentCoin, coins + 200) << "the next button pays nothing more";
}

// Each entry goes to its own stock; coins never drop below nothing.
TEST_F(ChallengeRewardTest, GrantsFollowTheEntryTypes) {
    struct Case {
        RT type;
        std::shared_ptr<BoosterPackSO> booster;
    };
    // The item boosters are matched by position, so BoosterItemDatas must keep the order bomb,
    // cage, prison, ice, clock.
    const std::vector<Case> cases = {
        {RT::Branch, player->BoosterBranchData}, {RT::Undo, player->BoosterUndoData},
        {RT::Skip, player->BoosterSkipData},     {RT::Bomb, player->BoosterItemDatas[0]},
        {RT::Cage, player->BoosterItemDatas[1]}, {RT::Prison, player->BoosterItemDatas[2]},
        {RT::Ice, player->BoosterItemDatas[3]},  {RT::Clock, player->BoosterItemDatas[4]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Compares pointers: it must be the player's own booster object, or a grant would not
        // reach the player's stock.
        EXPECT_EQ(PopupChallengeReward::BoosterFor(*player, c.type), c.booster);
        int before = c.booster->UsageNumber;
        PopupChallengeReward::GrantPackage(*player, Package({{c.type, 3}}), 2);
        EXPECT_EQ(c.booster->UsageNumber, before + 6);
    }
    EXPECT_EQ(PopupChallengeReward::BoosterFor(*player, RT::Coin), nullptr);

    // 30 - 100 stops at 0 and no debt is kept, so the next grant of 2 x 40 ends at 80.
    player->CurrentCoin = 30;
    PopupChallengeReward::GrantPackage(*player, Package({{RT::Coin, -100}}), 1);
    EXPECT_EQ(player->CurrentCoin, 0);
    PopupChallengeReward::GrantPackage(*player, Package({{RT::Coin, 40}}), 2);
    EXPECT_EQ(player->CurrentCoin, 80);
}

// The coins take the first slot, the rest follow in order, 300 apart around the middle; a chest
// sits lower and smaller than a bag.
TEST_F(ChallengeRewardTest, TheRewardPopupLaysOutItsEntriesAndItsContainer) {
    auto order = PopupChallengeReward::DisplayOrder(Package({{RT::Undo, 2}, {RT::Coin, 100}, {RT::Bomb, 1}}));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].Type, RT::Coin);
    EXPECT_EQ(order[1].Type, RT::Undo);
    EXPECT_EQ(order[2].Type, RT::Bomb);

    StartChallengeAt(0);
    auto* object = FindPopupChallengeReward();
    ASSERT_NE(object, nullptr);
    auto* reward = object->GetComponent<PopupChallengeReward>();
    struct Case {
        std::string skin;
        float x, scale;
    };
    for (const Case& c : {Case{"Bag_2", 0, 0.9f}, Case{"Chest_1", -30, 0.6f}}) {
        SCOPED_TRACE(c.skin);
        // The package is set before the popup is shown, and the same popup object is reused for
        // both skins, so the second round also checks that the container changes over.
        reward->SetPackage(Package({{RT::Undo, 2}, {RT::Coin, 100}, {RT::Bomb, 1}}, 1, c.skin));
        PopupMgr::Instance()->ShowPopup(&reward->gameObject());
        harness->Seconds(0.6);
        const float xs[] = {-300, 0, 300};
        const char* amounts[] = {"x100", "x2", "x1"};
        for (int i = 0; i < 3; ++i) {
            auto* entry = engine::FindObject("entry" + std::to_string(i));
            ASSERT_NE(entry, nullptr);
            auto p = entry->GetComponent<engine::RectTransform>()->AnchoredPosition();
            EXPECT_NEAR(p.x, xs[i], 0.5f);
            EXPECT_NEAR(p.y, PopupChallengeReward::SLOT_Y, 0.5f);
            EXPECT_EQ(entry->GetComponentInChildren<engine::Text>()->GetText(), amounts[i]);
        }
        auto* spot = engine::FindObject("containerSpot");
        EXPECT_FLOAT_EQ(spot->GetComponent<engine::RectTransform>()->AnchoredPosition().x, c.x);
        EXPECT_FLOAT_EQ(engine::FindObject("container")->GetComponent<UiWorldAnchor>()->Scale, c.scale);
        EXPECT_EQ(reward->container->GetSkeleton().SkinName(), c.skin);
        PopupMgr::Instance()->HidePopup();
        // Closing the reward popup builds a level, so this outlasts the 0.5 s restart and the 1.1
        // s slide-in before the next round.
        harness->Seconds(1.7);
    }
}

TEST_F(ChallengeRewardTest, TheBackdropFadesInWithChallengePlayAndOutAfter) {
    StartNormal(11);
    auto* backdrop = engine::FindObject("ChallengeBackdrop");
    ASSERT_NE(backdrop, nullptr);
    auto* sprite = backdrop->GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
    ASSERT_TRUE(Press("btnChallenge").Ok());
    harness->Seconds(0.25);
    // Half way through the 0.5 s fade the alpha is 1 - 0.5 x 0.5 = 0.75, while a linear fade would
    // only reach 0.5.
    EXPECT_GT(sprite->GetColor().a, 0.5f) << "quadratic ease-out is past half way at half time";
    harness->Seconds(0.3);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
    // Lets the restart and the slide-in finish before the back button is pressed.
    harness->Seconds(1.2);
    ASSERT_TRUE(Press("btnBack").Ok());
    harness->Seconds(0.55);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
}

TEST_F(ChallengeRewardTest, TheUnlockIsCelebratedOnceAfterTheWinThatOpensIt) {
    int unlocked = 0;
    auto sub = PopupChallengeUnlocked::OnChallengeModeUnlocked.Subscribe([&] { ++unlocked; });
    StartNormal(10);
    // Raises the win of level 10 directly, since the jump to level 11 below does not play a win.
    GameMgr::OnLevelUp.Invoke(10);
    Cmd({{"cmd", "goto_level"}, {"level", 11}});
    harness->Frames(1);
    EXPECT_EQ(ShownPopup(), "") << "not while the board slides in";
    for (int f = 0; f < 120 && ShownPopup().empty(); ++f) harness->Frames(1);
    ASSERT_EQ(ShownPopup(), "PopupChallengeUnlocked");
    auto* text = engine::FindObject("txtUnlocked");
    // The text is still at scale zero 1.9 s after the popup opens and has fully grown by 2.5 s.
    harness->Seconds(1.9);
    EXPECT_FLOAT_EQ(text->transform().LocalScale().x, 0.0f);
    harness->Seconds(0.6);
    EXPECT_FLOAT_EQ(text->transform().LocalScale().x, 1.0f);
    // The badge has to wait until the celebration is over, and is checked again once the popup has
    // closed.
    EXPECT_FALSE(Active("badge"));
    harness->Seconds(1.5 + 0.8 + 0.7);
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(Active("badge"));
    auto& button = engine::FindObject("btnChallenge")->transform();
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.0f);
    // A further level start must neither reopen the popup nor raise the event again.
    Cmd({{"cmd", "goto_level"}, {"level", 12}});
    harness->Seconds(1.1);
    EXPECT_EQ(ShownPopup(), "");
    EXPECT_EQ(unlocked, 1);
    ASSERT_TRUE(Press("btnChallenge").Ok());
    EXPECT_FALSE(Active("badge")) << "the badge goes once the player has gone in";
}

}  // namespace
}  // namespace Velloran::testing
