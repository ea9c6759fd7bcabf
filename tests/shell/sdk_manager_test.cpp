/*
 * Checks when the SDK manager agrees to show an interstitial and what it records for ads, screens
 * and currency. A request has to pass the level threshold first and the cooldown next; a refusal
 * by level leaves the play count untouched, while one by cooldown may raise it. The threshold
 * comes from preferences, the level from the fixture's player data, and the cooldown runs on
 * harness time. Log calls are checked through the captured analytics, where the last screen viewed
 * becomes the placement of later currency events.
 */
#include "tests/shell/ShellFixture.h"

#include <climits>

#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/SDKManager.h"

namespace shell_test {
namespace {

using Velloran::SDKManager;

class SdkManagerTest : public ShellTest {
protected:
    // Level 10 is high enough to pass the gate in the tests that set no threshold of their own.
    // Progress gets a raw pointer while the fixture keeps ownership of the player, so tests can
    // change the level in place.
    void SetUp() override {
        ShellTest::SetUp();
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        player->CurrentLevel = 10;
        Velloran::Progress::UsePlayer(player.get());
        // The SDK's object with the ad policy the gate asks.
        auto* root = engine::GameObject::Create("Kernel", nullptr, false);
        // Both components are attached before the root is switched on, so neither depends on the
        // other arriving later.
        root->AddComponent<Kernel>();
        engine::GameObject::Create("AdsManager", &root->transform())->AddComponent<AdsManager>();
        root->SetActive(true);
    }
    SDKManager& Sdk() { return *SDKManager::Instance(); }
    // What an earlier run's fetch left in the preferences for this run's reads.
    static void Mirror(int threshold) {
        engine::Preferences::SetInt("remote_value_start_level_show_interstitial", threshold);
    }
    int AdRequests() { return Count("ad_request"); }
    // The values of the last attribution event of this name.
    AfValues LastAttribution(const std::string& name) {
        // An event that was never sent gives an empty set of values, so a missing event fails the
        // comparison instead of reading past the end of the list.
        auto sent = analytics->AttributionNamed(name);
        return sent.empty() ? AfValues{} : sent.back()->Values;
    }
    Params LastParams(const char* name) {
        // A missing event gives empty parameters here as well, in place of a null dereference.
        const auto* e = analytics->Last(name);
        return e ? e->Parameters : Params{};
    }

    std::unique_ptr<Velloran::PlayerDataSO> player;
};

TEST_F(SdkManagerTest, TheLevelThresholdComesFromRemoteConfiguration) {
    Mirror(12);
    EXPECT_FALSE(Sdk().ShowInterstitial("next_level"));
    EXPECT_EQ(Sdk().show_inter_at_level, 12);
    EXPECT_EQ(Sdk().PlayCount(), 0);  // refused before the play count
    Mirror(3);
    player->CurrentLevel = 12;
    EXPECT_TRUE(Sdk().ShowInterstitial("next_level"));  // 12 was kept, not read again
    EXPECT_EQ(AdRequests(), 1);
}

// The second call is what proves the new read: level 4 would pass a threshold of 2, so its refusal
// can only come from the 5 stored in between.
TEST_F(SdkManagerTest, ARemoteThresholdOfTwoIsReadAgainOnEveryCall) {
    Mirror(2);
    player->CurrentLevel = 1;
    EXPECT_FALSE(Sdk().ShowInterstitial("next_level"));
    Mirror(5);
    player->CurrentLevel = 4;
    EXPECT_FALSE(Sdk().ShowInterstitial("next_level"));
    EXPECT_EQ(Sdk().show_inter_at_level, 5);
}

TEST_F(SdkManagerTest, TheCooldownRefusesWithoutChangingItAndEndsAfterThirtyOneSeconds) {
    ASSERT_TRUE(Sdk().ShowInterstitial("next_level"));
    auto request = Last("ad_request");
    EXPECT_EQ(request["format"], "interstitial");
    EXPECT_EQ(request["placement"], "next_level");
    EXPECT_EQ(request["isOnFocus"], false);
    EXPECT_EQ(request["level"], INT_MAX);
    EXPECT_EQ(LastAttribution("show_interstitial"), (AfValues{{"placement", "next_level"}}));
    EXPECT_FLOAT_EQ(Sdk().InterstitialTime(), 31);

    harness->Seconds(10);
    float left = Sdk().InterstitialTime();
    EXPECT_NEAR(left, 21, 0.05f);
    EXPECT_FALSE(Sdk().ShowInterstitial("next_level"));
    // No time passes between the two readings, so they must match exactly; a refusal that
    // restarted the cooldown would put it back to 31.
    EXPECT_FLOAT_EQ(Sdk().InterstitialTime(), left);
    EXPECT_FALSE(Sdk().ShowInterstitial("on_focus"));
    EXPECT_EQ(AdRequests(), 1);

    harness->Seconds(21.1);
    EXPECT_TRUE(Sdk().ShowInterstitial("click_retry"));
    // The refused "next_level" call above had raised the count, so zero here means that a shown ad
    // resets it.
    EXPECT_EQ(Sdk().PlayCount(), 0);
    EXPECT_EQ(AdRequests(), 2);
}

// Each case shows an ad, is refused once to bring the count to 1, then is refused again with its
// own placement: "next_level" takes the count to 2, "on_focus" leaves it at 1.
TEST_F(SdkManagerTest, OnFocusLeavesThePlayCountAlone) {
    struct Case {
        const char* placement;
        int playCountAfterRefusal;
    } cases[] = {{"next_level", 2}, {"on_focus", 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.placement);
        harness.reset();
        // A new harness per case starts without a running cooldown; otherwise the first call of
        // the second case would be refused.
        harness = std::make_unique<testing_support::Harness>();
        ASSERT_TRUE(Sdk().ShowInterstitial("next_level"));
        EXPECT_FALSE(Sdk().ShowInterstitial("next_level"));  // cooling down; counts a play
        EXPECT_EQ(Sdk().PlayCount(), 1);
        EXPECT_FALSE(Sdk().ShowInterstitial(c.placement));
        EXPECT_EQ(Sdk().PlayCount(), c.playCountAfterRefusal);
    }
}

// The screen has to be logged before the currency events, since they take their placement from it.
// Whole amounts are recorded as doubles, so 40 is compared with 40.0.
TEST_F(SdkManagerTest, CurrencyEventsCarryTheLastScreen) {
    Sdk().LogScreenView("PopupShop");
    EXPECT_EQ(Sdk().LastScreen, "PopupShop");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"PopupShop"}));
    Sdk().LogCoinEarned(40, "complete", "x2_coin");
    EXPECT_EQ(LastParams("earn_virtual_currency"), (Params{{"virtual_currency_name", "coin"},
                                                           {"value", 40.0},
                                                           {"placement", "PopupShop"},
                                                           {"item_type", "complete"},
                                                           {"item_id", "x2_coin"},
                                                           {"network_connect_type", "wifi"}}));
    Sdk().LogCoinSpent(50, "skin", "cat_3");
    auto spend = analytics->Last("spend_virtual_currency");
    ASSERT_NE(spend, nullptr);
    EXPECT_EQ(spend->Value("value"), Korvex::Clients::ParamValue(50.0));
    EXPECT_EQ(spend->Value("placement"), Korvex::Clients::ParamValue(std::string("PopupShop")));

    Velloran::BoosterPackSO booster;
    // The currency name is built from the booster's name, lower-cased, with the space turned into
    // an underscore and "booster_" put in front. The usage number becomes the value, here 3.0.
    booster.Name = "Extra Branch";
    booster.UsageNumber = 3;
    Sdk().LogRewardBooster(booster);
    EXPECT_EQ(LastParams("earn_virtual_currency"), (Params{{"virtual_currency_name", "booster_extra_branch"},
                                                           {"value", 3.0},
                                                           {"placement", "PopupShop"},
                                                           {"item_type", "booster"},
                                                           {"item_id", ""},
                                                           {"network_connect_type", "wifi"}}));
    Sdk().LogClickShop("shop_cat");
    // A shop click carries only its action and the connection type; the last screen is not added.
    EXPECT_EQ(LastParams("click_shop"), (Params{{"action", "shop_cat"}, {"network_connect_type", "wifi"}}));
}

}  // namespace
}  // namespace shell_test
