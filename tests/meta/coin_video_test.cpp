#include "tests/meta/LevelEndFixture.h"

#include "sdk/clients/AdNetworkClient.h"
#include "sdk/kernel/KernelObject.h"
#include "tests/support/FakeAdNetwork.h"

namespace meta_test {
namespace {

using F = Korvex::Clients::AdFormat;

// The two coin videos through the ad policy and its network: the button asks only once a video is
// ready, logs the claim, and the popup is paid when the video pays.
class CoinVideoTest : public LevelEndTest {
protected:
    void SetUp() override {
        LevelEndTest::SetUp();
        // The whole SDK object, so that the claim events reach analytics.
        BuildKernelObject();
        network = &testing_support::MakeRewardedVideoReady(*harness);
    }
    // Watches the video the button asked for to its end.
    void Watch() {
        harness->Frames(2);
        ASSERT_TRUE(network->Reward());
        ASSERT_TRUE(network->Close(F::Rewarded));
        harness->Frames(1);
    }
    // The video's own analytics record carries the popup's log parameter, at its placement.
    bool VideoLogged(const std::string& placement, const std::string& key) {
        for (const auto& e : analytics->Events) {
            auto at = e.Value("placement");
            auto value = e.Value(key);
            if (at && value && std::get<std::string>(*at) == placement &&
                std::get<std::string>(*value) == "get_coin")
                return true;
        }
        return false;
    }
    std::string LastClaim() {
        const auto* e = analytics->Last("show_claim_progress");
        return e ? std::get<std::string>(*e->Value("action")) : std::string();
    }

    testing_support::FakeAdNetwork* network = nullptr;
};

TEST_F(CoinVideoTest, TheWinVideoPaysSixtyAndTheNextLevelFollowsTheCoins) {
    WinLevel(8, 3);
    ASSERT_TRUE(engine::Input::PressButton("btnReward").Ok());
    EXPECT_EQ(LastClaim(), "get_coin");
    Watch();
    EXPECT_TRUE(VideoLogged("get_win_coin", "reward_win"));
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup + 60);
    EXPECT_EQ(Bursts("win"), std::vector<int>{6});
    EXPECT_EQ(WinState()["nextShown"], false);
    auto* coins = Velloran::UICoinMgr::Current();
    for (int f = 0; f < 600 && coins->CoinSpawned() > 0; ++f) harness->Frames(1);
    harness->Seconds(0.55);
    EXPECT_TRUE(Shell()["popup"].is_null());
    harness->Seconds(1.2);
    EXPECT_FALSE(Velloran::GameSpawner::Branches().empty());
}

TEST_F(CoinVideoTest, TheCompletionVideoDoublesTheSetsCoinsAndCollectAddsNoMore) {
    WinLevel(9, 9);
    harness->Seconds(3.0);
    ASSERT_EQ(Shell()["popup"], "PopupComplete");
    ASSERT_TRUE(engine::Input::PressButton("btnReward").Ok());
    EXPECT_EQ(LastClaim(), "get_coin");
    Watch();
    EXPECT_TRUE(VideoLogged("get_complete_coin", "reward_complete"));
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup + 100);
    EXPECT_EQ(Bursts("complete"), std::vector<int>{10});
    PressWhenShown("btnNext");
    harness->Seconds(2.0);
    EXPECT_EQ(Bursts("complete"), std::vector<int>{10});
    EXPECT_EQ(player->CurrentCoin, coinsBeforePopup + 100);
    EXPECT_TRUE(Shell()["popup"].is_null());
}

}  // namespace
}  // namespace meta_test
