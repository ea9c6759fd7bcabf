#include "tests/meta/MetaFixture.h"

#include <algorithm>
#include <vector>

#include "core/Branch.h"
#include "core/GameSpawner.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "meta/Coin.h"
#include "meta/CoinBar.h"
#include "meta/CoinSpending.h"
#include "meta/UICoinMgr.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/IngameNotify.h"
#include "shell/PopupMgr.h"
#include "tests/support/FakeAdNetwork.h"

namespace meta_test {
namespace {

using Velloran::Coin;
using Velloran::CoinMgr;
using Velloran::UICoinMgr;

constexpr double FRAME = 1.0 / 60;

CoinMgr& Coins() {
    return *dynamic_cast<CoinMgr*>(Velloran::ObjectPool<Coin>::Instance());
}

class CoinsTest : public MetaTest {
protected:
    // Runs frame by frame for `seconds`, noting every change of the display target.
    void Watch(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            harness->Frames(1);
            float target = player->DisplayCoinTarget();
            if (targets.empty() || target != targets.back().value) targets.push_back({Now(), target});
            Drain();
            if (releasedAt < 0)
                for (auto& e : events)
                    if (e.value("kind", "") == "coin") releasedAt = Now();
        }
    }
    // Completes branch 1 of the four-cat level and runs until its cats leave (about 1.5 s).
    void CompleteBranch() {
        Drain();
        events.clear();
        releasedAt = -1;
        Tap(0);
        Tap(1);
        for (int i = 0; i < 300 && releasedAt < 0; ++i) Watch(FRAME);
        ASSERT_GE(releasedAt, 0);
    }
    std::vector<float> Steps() const {
        std::vector<float> out;
        for (std::size_t i = 1; i < targets.size(); ++i)
            out.push_back(targets[i].value - targets[i - 1].value);
        return out;
    }

    struct Change {
        double time;
        float value;
    };
    std::vector<Change> targets;
    double releasedAt = -1;
};

// A four-cat branch pays 4 coins on release; its coins leave 0.45 to 0.6 s later, the tip-side coin
// first, and each one that lands adds 1 to the shown count.
TEST_F(CoinsTest, ABranchsCoinsStartTipFirstAndAddOneOnArrival) {
    struct Start {
        double time;
        int delayIndex;
        float x;
    };
    std::vector<Start> starts;
    auto sub = Coin::OnSpawned.Subscribe([&](Coin* coin, float value) {
        EXPECT_EQ(value, 1.0f);
        starts.push_back({Now(), coin->DelayIndex(), coin->transform().Position().x});
    });
    CompleteBranch();
    EXPECT_EQ(player->CurrentCoin, 4);
    Watch(1.5);

    ASSERT_EQ(starts.size(), 4u);
    const double expected[] = {0.45, 0.5, 0.55, 0.6};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        double after = starts[i].time - releasedAt;
        EXPECT_GE(after, expected[i] - 1e-6) << i;
        EXPECT_LE(after, expected[i] + 1.5 * FRAME) << i;
        EXPECT_EQ(starts[i].delayIndex, static_cast<int>(i) - 1);
    }
    // The tip is the slot nearest the middle of the screen.
    bool fromRight = Velloran::GameSpawner::Branches()[1]->transform().Position().x > 0;
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].x > starts[i - 1].x, fromRight) << "coin " << i << " is further from the tip";

    EXPECT_EQ(Steps(), std::vector<float>(4, 1.0f));
    EXPECT_EQ(Coins().QueuedCount(), static_cast<std::size_t>(Coins().poolSize));  // all back home
}

// In a challenge a four-cat branch credits 1 coin (1.2 rounded half to even), while its flying coins
// add 0.3 each to the shown count. Completed branches wait for the whole board there.
TEST_F(CoinsTest, AChallengeBranchCreditsTheRoundedShareAndShowsTheExactOne) {
    Mgr().StartChallenge();
    harness->Seconds(2);
    ASSERT_TRUE(Mgr().IsChallengeMode());
    Tap(0);
    Tap(1);
    harness->Seconds(1);
    Tap(2);
    Tap(0);
    // Up to the win popup, which sets the shown count to the balance as it opens.
    Watch(2.9);
    EXPECT_EQ(player->CurrentCoin, 2);
    // Two branches' coins land in pairs: every step is a whole number of 0.3s, eight of them in all.
    float total = 0;
    for (float step : Steps()) {
        float coins = step / 0.3f;
        EXPECT_NEAR(coins, std::round(coins), 1e-3) << step;
        total += step;
    }
    EXPECT_NEAR(total, 8 * 0.3f, 1e-4);
}

TEST_F(CoinsTest, TheCoinsFlyIntoTheCoinBarWhichSwells) {
    auto* icon = Coins().uiPos.Get();
    ASSERT_NE(icon, nullptr);
    auto* bar = icon->gameObject().GetComponentInParent<Velloran::CoinBarAnimation>();
    ASSERT_NE(bar, nullptr);
    engine::Vec3 home = Velloran::UiWorldPoint(*icon);
    std::vector<Coin*> flying;
    std::vector<engine::Vec3> from;
    auto sub = Coin::OnSpawned.Subscribe([&](Coin* coin, float) {
        flying.push_back(coin);
        from.push_back(coin->transform().Position());
    });
    auto distance = [&home](engine::Vec3 p) { return std::abs(p.x - home.x) + std::abs(p.y - home.y); };
    CompleteBranch();
    Watch(0.85);  // the first coin has been flying for 0.4 s
    ASSERT_FALSE(flying.empty());
    engine::Vec3 at = flying.front()->transform().Position();
    EXPECT_LT(distance(at), distance(from.front()) * 0.6f) << "well on its way";
    EXPECT_GT(distance(at), 0.01f) << "not there yet";
    EXPECT_GT(flying.front()->transform().LocalScale().x, flying.front()->OrgScale()) << "grows to the icon";
    while (flying.front()->gameObject().ActiveSelf()) Watch(FRAME);
    EXPECT_GT(bar->TargetScale(), 1.0f);
    ASSERT_TRUE(bar->psStar);
    EXPECT_GT(bar->psStar->ParticleCount(), 0u);
    // And the number on the bar follows the count within a second of the last landing.
    harness->Seconds(1.3);
    EXPECT_EQ(player->DisplayCoin(), 4);
    EXPECT_EQ(ShellState()["displayCoin"], 4);
}

// Undo takes the coins of the branch back; coins still waiting or in the air vanish and add nothing.
TEST_F(CoinsTest, UndoCancelsTheCoinsInFlight) {
    // Before any coin has left, and with one coin home and three in the air.
    for (double wait : {0.2, 0.98}) {
        SCOPED_TRACE(wait);
        CompleteBranch();
        Watch(wait);
        EXPECT_EQ(Mgr().gameObject().GetComponentsInChildren<Coin>().size(), wait < 0.5 ? 4u : 3u);
        float landed = player->DisplayCoinTarget();
        Cmd({{"cmd", "undo"}});
        EXPECT_EQ(player->CurrentCoin, 0);
        EXPECT_TRUE(Mgr().gameObject().GetComponentsInChildren<Coin>().empty()) << "a coin is still out";
        EXPECT_EQ(Coins().QueuedCount(), static_cast<std::size_t>(Coins().poolSize));
        targets.clear();
        Watch(2);
        // The shown count meets the balance once the cats are back; nothing in between adds to it.
        for (auto& t : targets) EXPECT_LE(t.value, landed) << "a cancelled coin still counted at " << t.time;
        EXPECT_EQ(player->DisplayCoinTarget(), 0.0f);
        EXPECT_EQ(player->DisplayCoin(), 0);
        harness->Seconds(1);
    }
}

TEST_F(CoinsTest, RepeatedPunchesCapTheBarAndItShrinksBack) {
    auto* bar = Coins().uiPos->gameObject().GetComponentInParent<Velloran::CoinBarAnimation>();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 3; ++i) bar->Punch();
    EXPECT_NEAR(bar->TargetScale(), 1.06f, 1e-5);
    for (int i = 0; i < 20; ++i) bar->Punch();
    EXPECT_FLOAT_EQ(bar->TargetScale(), 1.1f);
    harness->Seconds(0.25);
    EXPECT_NEAR(bar->TargetScale(), 1.05f, 0.2f / 60 + 1e-4);
    EXPECT_NEAR(bar->transform().LocalScale().x, bar->TargetScale(), 1e-6);
    harness->Seconds(0.3);
    EXPECT_FLOAT_EQ(bar->TargetScale(), 1.0f);
    EXPECT_FLOAT_EQ(bar->transform().LocalScale().x, 1.0f);
}

// A win video of 60 coins bursts 6 coins: each adds 10 to the shown count as it lands, and the popup
// on screen closes 0.5 s after the sixth.
TEST_F(CoinsTest, AWinRewardBurstsSixCoinsAndClosesThePopupAfterTheLast) {
    Velloran::PopupMgr::Instance()->ShowRetry();
    harness->Seconds(0.6);
    ASSERT_NE(Velloran::PopupMgr::Instance()->CurrentPopup(), nullptr);
    int clicked = 0, received = 0;
    auto c = UICoinMgr::OnAdRewardClicked.Subscribe([&] { ++clicked; });
    auto r = UICoinMgr::OnAdRewardReceived.Subscribe([&] { ++received; });
    Drain();
    events.clear();
    player->AddCoinImmediately(60);
    UICoinMgr::Current()->SpawnWin(6);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(UICoinMgr::Current()->CoinSpawned(), 6);
    EXPECT_EQ(Count("coin_burst", "burst", "win"), 1);
    EXPECT_EQ(Last("coin_burst")["count"], 6);
    EXPECT_EQ(Count("sound", "id", "SFX_GOLD"), 1);

    double closedAt = -1;
    for (int i = 0; i < 120 && closedAt < 0; ++i) {
        Watch(FRAME);
        if (!Velloran::PopupMgr::Instance()->CurrentPopup()) closedAt = Now();
    }
    ASSERT_GE(closedAt, 0);
    std::vector<float> steps = Steps();
    ASSERT_EQ(steps.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(steps[static_cast<std::size_t>(i)], 10.0f) << i;
    double lastLanded = targets[6].time;
    EXPECT_GE(closedAt - lastLanded, 0.5 - 1e-6);
    EXPECT_LE(closedAt - lastLanded, 0.5 + 1.5 * FRAME);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(player->DisplayCoinTarget(), static_cast<float>(player->CurrentCoin));
    EXPECT_EQ(UICoinMgr::Current()->CoinSpawned(), 0);
    EXPECT_EQ(UICoinMgr::Current()->QueuedCount(), static_cast<std::size_t>(UICoinMgr::Current()->poolSize));
}

// The other bursts raise no reward events, and a second burst takes over the counter of the first.
TEST_F(CoinsTest, OtherBurstsCloseNothing) {
    int clicked = 0, received = 0;
    auto c = UICoinMgr::OnAdRewardClicked.Subscribe([&] { ++clicked; });
    auto r = UICoinMgr::OnAdRewardReceived.Subscribe([&] { ++received; });
    auto* mgr = UICoinMgr::Current();
    mgr->SpawnComplete(3);
    mgr->SpawnPopup(2);
    EXPECT_EQ(mgr->CoinSpawned(), 2);
    mgr->SpawnShop(1);
    harness->Seconds(2);
    EXPECT_FLOAT_EQ(player->DisplayCoinTarget(), 60.0f);
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(Count("coin_burst"), 3);
    EXPECT_EQ(Count("coin_burst", "burst", "shop"), 1);
}

// One rule for every price: exactly the balance leaves 0; a coin short shows the notice and changes
// nothing.
struct SpendCase {
    const char* name;
    int balance, price;
    bool spent;
    int left;
};

class Spending : public CoinsTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(Spending, TakesTheCoinsOrSaysTheyAreShort) {
    const auto& c = GetParam();
    player->CurrentCoin = c.balance;
    player->MatchCoin();
    harness->Seconds(1.1);
    Drain();
    events.clear();
    std::size_t spendsBefore = analytics->Named("spend_virtual_currency").size();

    EXPECT_EQ(Velloran::SpendCoins(c.price, "booster", "undo"), c.spent);
    EXPECT_EQ(player->CurrentCoin, c.left);
    EXPECT_EQ(player->DisplayCoinTarget(), static_cast<float>(c.left));
    auto spends = analytics->Named("spend_virtual_currency");
    EXPECT_EQ(spends.size(), spendsBefore + (c.spent ? 1 : 0));
    if (c.spent) {
        using Korvex::Clients::ParamValue;
        EXPECT_EQ(spends.back()->Value("item_type"), ParamValue(std::string("booster")));
        EXPECT_EQ(spends.back()->Value("item_id"), ParamValue(std::string("undo")));
        EXPECT_EQ(spends.back()->Value("value"), ParamValue(static_cast<double>(c.price)));
    }
    EXPECT_EQ(Count("notice"), c.spent ? 0 : 1);
    EXPECT_EQ(Count("sound", "id", "SFX_NOTIFY_NOTENOUGHCOIN"), c.spent ? 0 : 1);
    EXPECT_EQ(ShellState()["notice"], c.spent ? Json(nullptr) : Json("鱼币不足！"));

    harness->Seconds(0.5);
    EXPECT_EQ(player->DisplayCoin() > c.left, c.spent) << "the shown number counts down over a second";
    harness->Seconds(0.6);
    EXPECT_EQ(player->DisplayCoin(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Coins, Spending,
                         ::testing::Values(SpendCase{"ExactlyTheBalance", 120, 120, true, 0},
                                           SpendCase{"OneCoinShort", 119, 120, false, 119}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinsTest, ACoinShortWithoutANoticeInTheSceneStaysQuiet) {
    engine::GameObject::Destroy(&Velloran::IngameNotify::instance->gameObject());
    harness->Frames(1);
    EXPECT_EQ(Velloran::IngameNotify::instance, nullptr);
    EXPECT_FALSE(Velloran::IngameNotify::OnThrowNotEnoughCoin);
    player->CurrentCoin = 5;
    EXPECT_FALSE(Velloran::SpendCoins(6, "skin", "cat_1"));
    EXPECT_EQ(player->CurrentCoin, 5);
    EXPECT_EQ(Count("notice"), 0);
    EXPECT_TRUE(ShellState()["notice"].is_null());
}

}  // namespace
}  // namespace meta_test

namespace meta_test {
namespace {

using F = Korvex::Clients::AdFormat;

// Through the ad policy: a ready video passes the check and, once watched, pays a reward whose
// burst closes the popup on screen; with no video to show the check says so and nothing is offered.
TEST_F(CoinsTest, ARewardedVideoPaysABurstThatClosesThePopup) {
    auto& network = testing_support::MakeRewardedVideoReady(*harness);
    auto& ads = Kernel::Resolve<AdsManager>();
    Velloran::PopupMgr::Instance()->ShowRetry();
    harness->Seconds(0.6);
    Drain();
    events.clear();

    ASSERT_TRUE(Velloran::IngameNotify::CheckVideoLoaded());
    EXPECT_EQ(Count("notice"), 0);
    int received = 0;
    auto r = UICoinMgr::OnAdRewardReceived.Subscribe([&] { ++received; });
    ads.ShowVideoAds(
        [this] {
            player->AddCoinImmediately(60);
            UICoinMgr::Current()->SpawnWin(6);
        },
        "get_coin");
    harness->Frames(2);
    ASSERT_TRUE(network.Reward());
    // The network has no next video to give.
    network.SetMode(F::Rewarded, testing_support::FakeAdNetwork::Mode::Fail);
    ASSERT_TRUE(network.Close(F::Rewarded));
    EXPECT_EQ(player->CurrentCoin, 60);
    EXPECT_EQ(Count("coin_burst", "burst", "win"), 1);
    harness->Seconds(2);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(Velloran::PopupMgr::Instance()->CurrentPopup(), nullptr);
    EXPECT_FLOAT_EQ(player->DisplayCoinTarget(), 60.0f);

    // No next video: the check refuses and tells the player.
    harness->Seconds(5);
    ASSERT_FALSE(ads.IsVideoAdsReady());
    EXPECT_FALSE(Velloran::IngameNotify::CheckVideoLoaded());
    EXPECT_EQ(ShellState()["notice"], Velloran::IngameNotify::instance->strNoVideo_);
}

}  // namespace
}  // namespace meta_test
