#include "tests/meta/LevelEndFixture.h"

#include "meta/Reward.h"
#include "shell/IngameNotify.h"

namespace meta_test {
namespace {

TEST(ProgressTextTest, RoundsHalfToEven) {
    struct Case {
        float value;
        const char* text;
    };
    for (auto c : {Case{0, "0%"}, Case{0.2f, "20%"}, Case{0.125f, "12%"}, Case{0.375f, "38%"},
                   Case{0.625f, "62%"}, Case{0.875f, "88%"}, Case{1, "100%"}})
        EXPECT_EQ(PopupWin::ProgressText(c.value), c.text) << c.value;
}

// Which panel a win shows and where its bar runs, by the levels won after the win.
TEST_F(LevelEndTest, TheWinPanelFollowsTheUnlockProgress) {
    struct Case {
        int unlockedAfter;
        bool plain;
        float from, to;
        const char* text;
    };
    for (auto c : {Case{1, true, 0, 0, "0%"}, Case{5, true, 0, 0, "0%"}, Case{6, false, 0, 0.2f, "20%"},
                   Case{8, false, 0.4f, 0.6f, "60%"}, Case{11, false, 0, 0.2f, "20%"}}) {
        SCOPED_TRACE(c.unlockedAfter);
        // A set completed earlier moved the next-unlock getters on with its completion popup.
        if (c.unlockedAfter > 10) {
            player->UnlockedIndex = 1;
            player->NextSkin();
        }
        WinLevel(7, c.unlockedAfter - 1);
        EXPECT_EQ(player->UnlockedLevel, c.unlockedAfter);
        EXPECT_EQ(WinState()["plain"], c.plain);
        EXPECT_FLOAT_EQ(WinState()["progress"].get<float>(), c.from);
        harness->Seconds(1.1);
        EXPECT_FLOAT_EQ(WinState()["progress"].get<float>(), c.to);
        if (!c.plain) {
            auto* text = engine::FindObject("txtProgress")->GetComponent<engine::Text>();
            EXPECT_EQ(text->GetText(), c.text);
        }
        EXPECT_EQ(Shell()["popup"], "PopupWin");  // no set completed
        PressWhenShown("btnCollect");
        harness->Seconds(0.5);
    }
}

TEST_F(LevelEndTest, AllSetsUnlockedShowsThePlainPanel) {
    player->UnlockedIndex = static_cast<int>(player->CatUnlockOrder->Size());
    player->NextSkin();
    ASSERT_TRUE(player->IsUnlockedAll());
    WinLevel(30, 29);
    EXPECT_EQ(WinState()["plain"], true);
}

// The tenth level won completes the first set: 50 coins at once and saved, the panel pulses from
// 2 s to 3 s, and at 3 s the completion popup takes the win popup's place without the layer closing.
TEST_F(LevelEndTest, ACompletedSetPaysFiftyCoinsAndSwapsToTheCompletionPopupAtThreeSeconds) {
    WinLevel(9, 9);
    EXPECT_EQ(player->UnlockedLevel, 10);
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup + 50);
    EXPECT_GE(Count("game", "event", "SaveGame"), 1);
    auto earned = analytics->Named("earn_virtual_currency");
    ASSERT_FALSE(earned.empty());
    EXPECT_EQ(std::get<std::string>(*earned.back()->Value("item_type")), "complete_unlock");
    EXPECT_EQ(WinState()["bonusShown"], false);
    EXPECT_FLOAT_EQ(WinState()["progress"].get<float>(), 0.8f);

    auto& panel = engine::FindObject("newSkinPanel")->transform();
    harness->Seconds(1.9);
    EXPECT_FLOAT_EQ(panel.LocalScale().x, PopupWin::NEW_SKIN_SCALE);
    EXPECT_FLOAT_EQ(WinState()["progress"].get<float>(), 1.0f);
    harness->Seconds(0.25);  // 2.15 s
    EXPECT_GT(panel.LocalScale().x, PopupWin::NEW_SKIN_SCALE);
    EXPECT_EQ(Count("sound", "id", "SFX_CONGRATS"), 1);
    harness->Seconds(0.8);  // 2.95 s
    EXPECT_EQ(Shell()["popup"], "PopupWin");
    int layerEvents = Count("popup_layer");
    harness->Seconds(0.05);
    EXPECT_EQ(Shell()["popup"], "PopupComplete");
    EXPECT_EQ(Count("popup_layer"), layerEvents);
    EXPECT_TRUE(Shell()["winPopup"].is_null());
    EXPECT_TRUE(Velloran::GameSpawner::Branches().empty());  // the next level waits for the collect
}

// Above the threshold (7, shipped) the bonus button shows and the next button follows after the
// gap below it; at or below, the next button takes the bonus button's place at once.
TEST_F(LevelEndTest, TheBonusButtonShowsAboveItsLevelAndTheNextButtonTakesItsPlaceOtherwise) {
    for (int won : {6, 7}) {
        SCOPED_TRACE(won);
        WinLevel(won, 3);
        bool bonus = player->CurrentLevel > 7;
        EXPECT_EQ(WinState()["bonusShown"], bonus);
        harness->Seconds(0.1);
        EXPECT_EQ(WinState()["nextShown"], !bonus);
        harness->Seconds(1.8);
        EXPECT_EQ(WinState()["nextShown"], !bonus);
        harness->Seconds(0.2);
        EXPECT_EQ(WinState()["nextShown"], true);
        auto* next = engine::FindObject("btnCollect")->GetComponent<engine::RectTransform>();
        auto* holder = engine::FindObject(bonus ? "nextLevelHolder" : "btnRewardHolder")
                           ->GetComponent<engine::RectTransform>();
        EXPECT_EQ(next->AnchoredPosition().y, holder->AnchoredPosition().y);
        PressWhenShown("btnCollect");
        harness->Seconds(0.5);
    }
}

TEST_F(LevelEndTest, TheBonusVideoPaysSixtyInSixCoinsAndClosesHalfASecondAfterTheLastLands) {
    WinLevel(8, 3);
    harness->Seconds(2.1);
    ASSERT_EQ(WinState()["nextShown"], true);
    auto* popup = PopupWin::Current();
    ASSERT_NE(popup, nullptr);
    popup->ReceiveReward({"complete", 100});  // another popup's reward
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup);

    popup->ReceiveReward({"win", PopupWin::WIN_REWARD});
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup + 60);
    EXPECT_EQ(Bursts("win"), std::vector<int>{6});
    EXPECT_FALSE(engine::FindObject("btnReward")->GetComponent<engine::Button>()->Interactable());
    auto earned = analytics->Named("earn_virtual_currency");
    ASSERT_FALSE(earned.empty());
    EXPECT_EQ(std::get<std::string>(*earned.back()->Value("item_type")), "video_rewarded");
    harness->Seconds(0.3);
    EXPECT_EQ(WinState()["nextShown"], false);

    auto* coins = Velloran::UICoinMgr::Current();
    for (int f = 0; f < 600 && coins->CoinSpawned() > 0; ++f) harness->Frames(1);
    ASSERT_EQ(coins->CoinSpawned(), 0);
    int level = player->CurrentLevel;
    harness->Seconds(0.45);
    EXPECT_EQ(Shell()["popup"], "PopupWin");
    harness->Seconds(0.1);
    EXPECT_TRUE(Shell()["popup"].is_null());
    harness->Seconds(1.2);
    EXPECT_EQ(player->CurrentLevel, level);
    EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
}

TEST_F(LevelEndTest, WithoutAVideoTheBonusButtonSaysSoAndPaysNothing) {
    WinLevel(8, 3);
    ASSERT_TRUE(engine::Input::PressButton("btnReward").Ok());
    harness->Seconds(0.5);
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup);
    EXPECT_TRUE(Bursts("win").empty());
    EXPECT_TRUE(analytics->Named("show_claim_progress").empty());
    EXPECT_EQ(Shell()["popup"], "PopupWin");
}

// The next button asks for an interstitial only from the third level on and never after a skip;
// the skip is forgotten either way.
TEST_F(LevelEndTest, TheNextButtonAsksForAnInterstitialFromLevelThreeUnlessTheLevelWasSkipped) {
    struct Case {
        int won;
        bool skip;
        bool asked;
    };
    int asked = 0;
    for (auto c : {Case{1, false, false}, Case{5, true, false}, Case{5, false, true}}) {
        SCOPED_TRACE(c.won);
        WinLevel(c.won, 3, c.skip);
        PressWhenShown("btnCollect");
        int requests = 0;
        for (const auto* e : analytics->AttributionNamed("show_interstitial"))
            requests += e->Values == AfValues{{"placement", "next_level"}};
        asked += c.asked;
        EXPECT_EQ(requests, asked);
        EXPECT_FALSE(Mgr().isSkip);
        harness->Seconds(1.2);
        EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
    }
}

}  // namespace
}  // namespace meta_test
