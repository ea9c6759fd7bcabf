#include "tests/meta/PopupFixture.h"

#include "data/BoosterPackSO.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"
#include "meta/GetCoinAfterAd.h"
#include "meta/PopupFreeCoins.h"
#include "meta/PopupLose.h"
#include "meta/PopupRetry.h"
#include "shell/PopupShop.h"

namespace meta_test {
namespace {

using Velloran::PopupLose;
using Velloran::PopupMgr;
using Velloran::Reward;

class LosePopupTest : public PopupTest {
protected:
    PopupLose& Lose() { return *PopupMgr::Instance()->popupLose->GetComponent<PopupLose>(); }
    float Scale(const engine::Weak<engine::Button>& b) { return b->transform().LocalScale().x; }
    float CoinBarX() {
        return Lose().coinBar->gameObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
    }
};

// A bomb's loss clears the board, takes the level's coins back and opens the lose popup: "Try
// Again" with the retry button only, which grows in after half a second while the title fades
// in from 1.5 times its size and the coin bar slides in from the right.
TEST_F(LosePopupTest, ALostLevelShowsTryAgainWithOnlyTheRetryButton) {
    float home = CoinBarX();
    Mgr().Lose();
    ASSERT_EQ(ShellState()["popup"], "PopupLose");
    auto& lose = Lose();
    EXPECT_EQ(Text(lose.txtTryAgain), "Try Again");
    EXPECT_TRUE(lose.btnRetry->gameObject().ActiveSelf());
    EXPECT_FALSE(lose.btnWatchAd->gameObject().ActiveSelf());
    EXPECT_FALSE(lose.btnReplay->gameObject().ActiveSelf());
    EXPECT_FALSE(lose.txtWatchAd->gameObject().ActiveSelf());
    EXPECT_TRUE(lose.adBanner->ActiveSelf());
    ASSERT_FALSE(Screens().empty());
    EXPECT_EQ(Screens().back(), "PopupLose");

    harness->Frames(1);
    EXPECT_GT(CoinBarX(), home + 600);  // coming in from 720 to the right
    harness->Seconds(0.4);
    EXPECT_FLOAT_EQ(Scale(lose.btnRetry), 0);
    EXPECT_FLOAT_EQ(lose.txtTryAgain->Alpha(), 0);
    EXPECT_FLOAT_EQ(lose.txtTryAgain->transform().LocalScale().x, 1.5f);
    harness->Seconds(0.7);
    EXPECT_NEAR(Scale(lose.btnRetry), 1, 1e-4f);
    EXPECT_NEAR(lose.txtTryAgain->Alpha(), 1, 1e-4f);
    EXPECT_NEAR(lose.txtTryAgain->transform().LocalScale().x, 1, 1e-4f);
    EXPECT_NEAR(CoinBarX(), home, 1e-3f);

    ASSERT_TRUE(engine::Input::PressButton("btnRetry").Ok());
    EXPECT_TRUE(ShellState()["popup"].is_null());
    EXPECT_FALSE(lose.adBanner->ActiveSelf());
    harness->Seconds(1.8);
    EXPECT_EQ(Count("game", "event", "OnLevelRestarted"), 1);

    // A second loss shows the same form, the coin bar back at its place.
    Mgr().Lose();
    harness->Seconds(1.1);
    EXPECT_EQ(Text(lose.txtTryAgain), "Try Again");
    EXPECT_NEAR(CoinBarX(), home, 1e-3f);
    EXPECT_TRUE(Active("btnRetry"));
    EXPECT_FALSE(Active("btnReplay"));
}

// The time-up form no level reaches yet: the video and replay buttons pop in after 0.5 and 1 s.
TEST_F(LosePopupTest, TheTimeUpFormOffersAVideoAndAReplay) {
    PopupMgr::Instance()->ShowLose();
    auto& lose = Lose();
    lose.ShowTimeUp();
    EXPECT_EQ(Text(lose.txtTryAgain), "Time's Up!");
    EXPECT_FALSE(lose.btnRetry->gameObject().ActiveSelf());
    EXPECT_TRUE(lose.txtWatchAd->gameObject().ActiveSelf());
    harness->Seconds(0.9);
    EXPECT_GT(Scale(lose.btnWatchAd), 0.5f);
    EXPECT_FLOAT_EQ(Scale(lose.btnReplay), 0);
    harness->Seconds(0.7);
    EXPECT_NEAR(Scale(lose.btnReplay), 1, 1e-4f);
    // Showing it again as a lost level brings the plain form back.
    lose.Show();
    EXPECT_TRUE(lose.btnRetry->gameObject().ActiveSelf());
    EXPECT_FALSE(lose.btnReplay->gameObject().ActiveSelf());
}

class RetryPopupTest : public PopupTest {
protected:
    Velloran::PopupRetry& Retry() {
        return *PopupMgr::Instance()->popupRetry->GetComponent<Velloran::PopupRetry>();
    }
    Velloran::BoosterPackSO& Skip() { return *player->BoosterSkipData; }
};

// With three videos to a skip, the first two count in the bubble and the third skips the level:
// the popup closes, every cat leaves and the counter starts again from nothing. A video closed
// early and a reward meant for another button count nothing.
TEST_F(RetryPopupTest, TheThirdVideoSkipsTheLevelAndTheCountStartsAgain) {
    MakeVideoReady();
    Skip().AdMax = 3;
    Skip().AdWatched = 0;
    int level = player->CurrentLevel;
    PopupMgr::Instance()->ShowRetry();
    auto& retry = Retry();
    EXPECT_EQ(Text(retry.txtAd), "0/3");
    ASSERT_FALSE(Screens().empty());
    EXPECT_EQ(Screens().back(), "PopupRetry");

    struct Step {
        bool toTheEnd;
        const char* shown;
    };
    for (const Step& step : {Step{true, "1/3"}, Step{false, "1/3"}, Step{true, "2/3"}}) {
        ASSERT_TRUE(engine::Input::PressButton("btnWatchAd").Ok());
        Watch(step.toTheEnd);
        EXPECT_EQ(Text(retry.txtAd), step.shown);
    }
    retry.ReceiveReward({"free_coin", 100});  // another button's reward
    EXPECT_EQ(Text(retry.txtAd), "2/3");
    EXPECT_EQ(ShellState()["popup"], "PopupRetry");
    EXPECT_EQ(analytics->AttributionNamed("video_rewarded_booster").size(), 3u);

    ASSERT_TRUE(engine::Input::PressButton("btnWatchAd").Ok());
    Watch();
    EXPECT_EQ(Text(retry.txtAd), "0/3");
    EXPECT_EQ(Skip().AdWatched, 0);
    EXPECT_EQ(player->CurrentLevel, level + 1);
    harness->Seconds(1);
    EXPECT_EQ(ShellState()["popup"], "PopupWin");
    EXPECT_EQ(RewardedPlacements(), (std::vector<std::string>{"get_booster", "get_booster", "get_booster"}));
}

// Without a video ready the button says so and counts nothing.
TEST_F(RetryPopupTest, NoVideoReadyShowsTheNoticeAndCountsNothing) {
    Skip().AdMax = 3;
    Skip().AdWatched = 1;
    PopupMgr::Instance()->ShowRetry();
    ASSERT_TRUE(engine::Input::PressButton("btnWatchAd").Ok());
    EXPECT_EQ(Count("notice"), 1);
    EXPECT_EQ(Text(Retry().txtAd), "1/3");
    EXPECT_EQ(ShellState()["popup"], "PopupRetry");
    EXPECT_TRUE(analytics->AttributionNamed("video_rewarded_booster").empty());
}

// The bubble pops in from nothing a quarter second after each showing.
TEST_F(RetryPopupTest, TheBubblePopsInEachTimeThePopupShows) {
    for (int shown = 0; shown < 2; ++shown) {
        PopupMgr::Instance()->ShowRetry();
        auto& bubble = Retry().textBubble->transform();
        harness->Seconds(0.2);
        EXPECT_FLOAT_EQ(bubble.LocalScale().x, 0) << shown;
        harness->Seconds(0.6);
        EXPECT_NEAR(bubble.LocalScale().x, 1, 1e-4f) << shown;
        PopupMgr::Instance()->HidePopup();
        harness->Seconds(0.3);
    }
}

class FreeCoinsTest : public PopupTest {
protected:
    Velloran::PopupFreeCoins& FreeCoins() { return *Velloran::FindPopupFreeCoins(); }
    void CloseShop(int times) {
        for (int i = 0; i < times; ++i) Velloran::PopupShop::OnShopHidden.Invoke();
    }
};

// At the daily limit the free-coins button is off with "(10/10)" under it, and shop closes do
// not count towards the free-coins popup; the day's reset opens both again.
TEST_F(FreeCoinsTest, TheButtonAtItsDailyLimitIsOffAndTheShopClosesDoNotCount) {
    player->MaxAd = 10;
    player->AdWatched = 10;
    ASSERT_TRUE(engine::Input::PressButton("btnShop").Ok());
    harness->Frames(2);
    auto* button = engine::Button::Find("btnFreeCoins");  // the shop's
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->Interactable());
    auto* label = button->transform().Find("txtDailyLimit")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "(10/10)");
    EXPECT_FALSE(engine::Input::PressButton("btnFreeCoins").Ok());

    ASSERT_TRUE(engine::Input::PressButton("btnCloseShop").Ok());
    CloseShop(5);
    EXPECT_EQ(FreeCoins().ShopClosedCounter(), 0);
    EXPECT_FALSE(FreeCoins().IsShown());

    player->AdWatched = 0;  // the daily reset
    ASSERT_TRUE(engine::Input::PressButton("btnShop").Ok());
    harness->Frames(1);
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(label->GetText(), "(0/10)");
}

// A paid video credits its coins and counts towards the limit; a record of another type changes
// nothing.
TEST_F(FreeCoinsTest, OnlyItsOwnRewardPaysTheButton) {
    auto* holder = engine::GameObject::Create("Shop");
    auto* button = Velloran::BuildFreeCoinsButton(holder->transform(), "btnFreeCoins", {0, 0});
    auto* reward = button->gameObject().GetComponent<Velloran::GetCoinAfterAd>();
    auto* label = button->transform().Find("txtDailyLimit")->gameObject().GetComponent<engine::Text>();
    player->CurrentCoin = 30;
    player->AdWatched = 2;
    harness->Frames(1);

    struct Case {
        Reward reward;
        int coins, watched;
    };
    for (const Case& c : {Case{{"skip", 1}, 30, 2}, Case{{"coin_x2", 100}, 30, 2},
                          Case{{reward->identifier, reward->coinAmount}, 30 + reward->coinAmount, 3}}) {
        reward->ReceiveReward(c.reward);
        EXPECT_EQ(player->CurrentCoin, c.coins) << c.reward.Type;
        EXPECT_EQ(player->AdWatched, c.watched) << c.reward.Type;
    }
    EXPECT_EQ(label->GetText(), "(3/10)");
    auto earned = analytics->Named("earn_virtual_currency");
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_EQ(earned[0]->Value("item_type"), Korvex::Clients::ParamValue(std::string("video_rewarded")));
    EXPECT_EQ(Count("coin_burst", "count", reward->coinAmount / 10), 1);
    EXPECT_EQ(Last("coin_burst")["burst"], "shop");
}

// The free-coins popup's claim button pays through a video: the coins burst inside the popup and
// the shown count meets the balance when they have landed.
TEST_F(FreeCoinsTest, TheClaimButtonPaysItsCoinsAfterAVideo) {
    MakeVideoReady();
    player->CurrentCoin = 30;
    player->UpdateData();  // the shown count at the balance, as after loading
    CloseShop(3);
    ASSERT_TRUE(FreeCoins().IsShown());
    auto* claim = FreeCoins().btnClaim.Get();
    ASSERT_TRUE(engine::Input::PressButton("btnClaim").Ok());
    Watch();
    EXPECT_EQ(player->CurrentCoin, 30 + claim->coinAmount);
    EXPECT_EQ(player->AdWatched, 1);
    EXPECT_EQ(Last("coin_burst")["burst"], "popup");
    EXPECT_EQ(Last("coin_burst")["count"], claim->coinAmount / 10);
    EXPECT_FLOAT_EQ(player->DisplayCoinTarget(), static_cast<float>(30 + claim->coinAmount));
    harness->Seconds(3);
    EXPECT_EQ(player->DisplayCoin(), 30 + claim->coinAmount);
    EXPECT_EQ(RewardedPlacements(), (std::vector<std::string>{"get_coin"}));
    EXPECT_TRUE(FreeCoins().IsShown());  // until the player closes it
    int saves = Count("game", "event", "SaveGame");
    ASSERT_TRUE(engine::Input::PressButton("btnClose").Ok());
    EXPECT_EQ(Count("game", "event", "SaveGame"), saves + 1);
}

// With videos left and the limit at three, every third close of the shop opens the free-coins
// popup; its close button hides it again.
TEST_F(FreeCoinsTest, EveryThirdShopCloseOpensThePopup) {
    ASSERT_EQ(FreeCoins().ShopClosedLimit(), 3);
    for (int round = 0; round < 2; ++round) {
        for (int visit = 0; visit < 3; ++visit) {
            EXPECT_FALSE(FreeCoins().IsShown()) << round << " " << visit;
            ASSERT_TRUE(engine::Input::PressButton("btnShop").Ok());
            harness->Seconds(0.6);
            ASSERT_TRUE(engine::Input::PressButton("btnCloseShop").Ok());
        }
        ASSERT_TRUE(FreeCoins().IsShown()) << round;
        EXPECT_EQ(ShellState()["popup"], "PopupFreeCoins");
        EXPECT_EQ(FreeCoins().ShopClosedCounter(), 0);
        EXPECT_TRUE(FreeCoins().btnClaim->Enabled());
        int saves = Count("game", "event", "SaveGame");
        ASSERT_TRUE(engine::Input::PressButton("btnClose").Ok());
        EXPECT_EQ(Count("game", "event", "SaveGame"), saves);  // nothing claimed, nothing to save
        EXPECT_FALSE(FreeCoins().IsShown());
        EXPECT_TRUE(ShellState()["popup"].is_null());
    }
}

}  // namespace
}  // namespace meta_test
