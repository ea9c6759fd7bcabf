/*
 * Runs the ads layer against a fake ad network and simulated time: Launch builds the SDK object
 * with a remote document, Gate asks for an interstitial, and the tests pay, close or fail ads by
 * hand and step the clock to see what follows. Much depends on static flags of AdsManager, which
 * go up around an ad and fall back some seconds after it ends, and on the time since the last
 * show. Refusals are read back from recorded events, whose text tells which rule held the ad back.
 * The other tests cover retries, unit ids, analytics, the curtain and automation.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/DateSource.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdsCommands.h"
#include "sdk/ads/AdsInstanceAdmob.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/ads/BannerHeightLoad.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexLogCreator.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "shell/LoadingTransition.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/FakeAdNetwork.h"

namespace sdk_test {
namespace {

using Doc = std::vector<std::pair<std::string, std::string>>;
using testing_support::FakeAdNetwork;
using F = Korvex::Clients::AdFormat;

// Searched for as a part of the refusal, because the full text goes on with the gap in force, such
// as 30 or 60.
constexpr const char* GAP_LINE = "Couldn't start inters Ads : Time gap invalid";

// The boot scene's SDK object (the admob wrapper, the inert ones) over a fake ad network, with a
// published remote document.
class AdsTest : public SdkTest {
protected:
    // The order matters. SetUp left a network that does not finish initialising, so a working one
    // is installed first, and the document is queued before the SDK object is built, because a
    // fetch with nothing queued fails. The default 6 seconds give time for the fetch and the first
    // loads.
    void Launch(Doc document = {}, double seconds = 6) {
        net = &testing_support::InstallFakeAdNetwork();
        client->Publish(std::move(document));
        BuildKernelObject();
        harness->Seconds(seconds);
    }
    AdsManager& Ads() { return Kernel::Resolve<AdsManager>(); }
    AdsInstanceAdmob& Admob() { return Ads().GetScreen<AdsInstanceAdmob>(); }
    // INT_MAX is passed as the level, so the highest by-level value applies and a low level does
    // not hold the ad back.
    bool Gate(const std::string& placement = "next_level") {
        return Ads().ShowInterstitial(placement, false, INT_MAX);
    }
    // Shows an interstitial and lets it run until it has closed and the flag has fallen back.
    void WatchInterstitial() {
        // Two frames let the ad open before it is closed, and 3.1 seconds outlast the time the
        // flag stays up after a close. The reload also falls in this time, so with a failing
        // network the back-off has already begun when this returns.
        ASSERT_TRUE(Gate());
        harness->Frames(2);
        ASSERT_TRUE(net->Close(F::Interstitial));
        harness->Seconds(3.1);
    }
    std::vector<std::string> Refusals() {
        // Drain adds to the fixture's list and nothing here empties it, so the result holds the
        // refusals since the test began or since events was last cleared. Later checks in a test
        // therefore look at the last entry.
        Drain();
        std::vector<std::string> out;
        for (auto& e : events)
            if (e["kind"] == "ad" && e["event"] == "refused") out.push_back(e["reason"]);
        return out;
    }
    static void AwayFor(testing_support::Harness& h, double seconds) {
        engine::AppLifecycle::SetFocused(false);
        h.Seconds(seconds);
        engine::AppLifecycle::SetFocused(true);
    }

    FakeAdNetwork* net = nullptr;
};

TEST_F(AdsTest, StartUpLoadsEveryFormatThroughTheAdmobWrapper) {
    engine::Preferences::SetString("test_device_id", "my-phone");
    Launch();
    EXPECT_TRUE(Ads().TrueInitialized);
    ASSERT_EQ(Ads().ActiveInstances().size(), 1u);
    EXPECT_EQ(net->TestDevices, (std::vector<std::string>{"SIMULATOR", "my-phone"}));
    for (F f : {F::Interstitial, F::AppOpen, F::Rewarded, F::Banner}) {
        SCOPED_TRACE(Korvex::Clients::AdFormatName(f));
        EXPECT_EQ(Admob().State(f), AdsState::Loaded);
        // One request was made per format, and the retry count already stands at 1 after it; the
        // back-off test counts on from there.
        EXPECT_EQ(Admob().Retry(f), 1);
        EXPECT_EQ(net->Loads(f), 1);
    }
    EXPECT_EQ(net->Loads(F::NativeBanner), 0);  // load_native_ads is off
    EXPECT_TRUE(Ads().IsVideoAdsReady());
    EXPECT_TRUE(Ads().isVideoReady);
    EXPECT_FLOAT_EQ(AdsManager::BannerHeight, 150.f);
    EXPECT_EQ(net->Live(F::Interstitial)->UnitId, "house-interstitial");
    auto* start = analytics->Last("admob_sdk_init_start");
    auto* complete = analytics->Last("admob_sdk_init_complete");
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->Value("flow_seq"), Korvex::Clients::ParamValue(std::string("2")));
    if (start) {
        EXPECT_EQ(start->Value("flow_seq"), Korvex::Clients::ParamValue(std::string("1")));
    }
    EXPECT_EQ(analytics->Named("admob_ad_request").size(), 4u);
    EXPECT_EQ(analytics->Named("admob_ad_load_success").size(), 3u);  // interstitial, rewarded, banner
}

TEST_F(AdsTest, TwoRequestsTenSecondsApartWithAThirtySecondGapShowOne) {
    Launch({{"interstitial_time_gap", "30"}});
    ASSERT_TRUE(Gate());
    EXPECT_TRUE(net->Live(F::Interstitial)->Shown);
    // The time is taken at the request, in the same frame, and not when the ad opens or closes.
    EXPECT_EQ(Ads().LastTimeShowInters(), static_cast<float>(engine::Time::RealtimeSinceStartup()));
    harness->Frames(2);
    EXPECT_TRUE(AdsManager::OpenAdsOrInterstitialOpened);
    EXPECT_EQ(Admob().State(F::Interstitial), AdsState::Showing);
    ASSERT_TRUE(net->Close(F::Interstitial));
    harness->Seconds(10);
    EXPECT_FALSE(AdsManager::OpenAdsOrInterstitialOpened);
    EXPECT_TRUE(Ads().IsInterstitialAdsReady());  // reloaded after the close

    EXPECT_FALSE(Gate());
    auto refusals = Refusals();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(GAP_LINE), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[0].find("< interstitial_time_gap=30)"), std::string::npos) << refusals[0];
    EXPECT_EQ(net->Loads(F::Interstitial), 2);

    harness->Seconds(20.1);
    EXPECT_TRUE(Gate());
    EXPECT_EQ(analytics->Named("show_interstitial").size(), 2u + 3u);  // each request, each show
}

TEST_F(AdsTest, TheGatesLevelUsesTheHighestByLevelThreshold) {
    Launch({{"interstitial_time_gap", "30"},
            {"by_level_condition_interstitial_time_gap",
             R"({"data":[{"key":1,"value":20},{"key":50,"value":60}]})"}});
    // The gate's level reaches both keys, so the value of key 50 applies: 60. After 3.1 + 40
    // seconds the 20 of key 1 and the plain 30 would let the ad through, yet it is refused; 17
    // more seconds bring the total past 60.
    WatchInterstitial();
    harness->Seconds(40);
    EXPECT_FALSE(Gate());
    auto refusals = Refusals();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("interstitial_time_gap=60)"), std::string::npos) << refusals[0];
    harness->Seconds(17);
    EXPECT_TRUE(Gate());
}

TEST_F(AdsTest, ARewardedVideoClosedTwoSecondsAgoBlocksAnInterstitialUntilItsFlagFalls) {
    // A gap of 0 takes the time rule out, so the refusal has to come from the flag. It is still up
    // 2 seconds after the close and down at 3.1.
    Launch({{"interstitial_time_gap", "0"}});
    Ads().ShowVideoAds([] {}, "get_coin");
    harness->Frames(2);
    net->Reward();
    net->Close(F::Rewarded);
    harness->Seconds(2);
    EXPECT_TRUE(AdsManager::VideoOpened);
    EXPECT_FALSE(Gate());
    EXPECT_EQ(Refusals(), (std::vector<std::string>{"Couldn't start inters Ads :'VideoOpened:True"}));
    harness->Seconds(1.1);
    EXPECT_FALSE(AdsManager::VideoOpened);
    EXPECT_TRUE(Gate());
}

TEST_F(AdsTest, ARewardedVideoPaysOnceBeforeItClosesAndNothingWhenClosedEarly) {
    Launch();
    int paid = 0;
    bool openWhenPaid = false;
    auto action = [&] {
        ++paid;
        // Read inside the callback: the state must still be Showing, which proves that the reward
        // is paid while the video is open and not on its close.
        openWhenPaid = Admob().State(F::Rewarded) == AdsState::Showing;
    };
    ASSERT_TRUE(Ads().IsVideoAdsReady());
    Ads().ShowVideoAds(action, "get_booster");
    // The flag goes up with the request, before the frames in which the video opens, so an
    // interstitial asked for in between is refused.
    EXPECT_TRUE(AdsManager::VideoOpened);
    EXPECT_EQ(KorvexAnalyticTracker::RewardedLogName, "get_booster");
    harness->Frames(2);
    EXPECT_FALSE(Ads().isVideoReady);  // an opened video is no longer on offer
    net->Reward();
    net->Reward();  // a network that reports twice
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(openWhenPaid);
    net->Close(F::Rewarded);
    EXPECT_EQ(paid, 1);
    ASSERT_EQ(analytics->AttributionNamed("video_rewarded").size(), 2u);
    ASSERT_TRUE(analytics->Last("video_rewarded"));
    EXPECT_EQ(analytics->Last("video_rewarded")->Value("placement"),
              Korvex::Clients::ParamValue(std::string("get_booster")));

    // Reloaded half a second after the close; this one is closed before it pays.
    harness->Seconds(1);
    ASSERT_TRUE(Ads().IsVideoAdsReady());
    int early = 0;
    Ads().ShowVideoAds([&] { ++early; }, "get_coin");
    harness->Frames(2);
    net->Close(F::Rewarded);
    harness->Seconds(1);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsTest, ARewardedVideoRestartsTheInterstitialGap) {
    Launch({{"interstitial_time_gap", "30"}});
    Ads().ShowVideoAds([] {}, "get_coin");
    harness->Frames(2);
    // The video is closed unpaid and still holds back the next interstitial. After 5 seconds its
    // flag has fallen, so the refusal has to come from the gap.
    net->Close(F::Rewarded);
    harness->Seconds(5);
    EXPECT_FALSE(Gate());
    auto refusals = Refusals();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(GAP_LINE), std::string::npos);
}

TEST_F(AdsTest, ReturningAfterLongerThanTheDisposeSecondsReloadsEverythingAndShowsNothing) {
    // The time away is measured on the date clock, which has to follow the harness frames;
    // otherwise the 70 simulated seconds, which pass almost at once in real time, would not count.
    engine::DateSource::FollowFrames(true);
    Launch({{"seconds_to_dispose_ads", "5"}});
    int notShown = 0;
    auto sub = AdsManager::OnInterstitialAdsNotShow().Subscribe([&](bool) { ++notShown; });
    AwayFor(*harness, 70);  // 1 m 10 s: the seconds are 10 > 5
    EXPECT_EQ(Refusals(), (std::vector<std::string>{"Show inters fail :Dispose all ads"}));
    for (F f : {F::Interstitial, F::AppOpen, F::Rewarded, F::Banner})
        EXPECT_EQ(Admob().State(f), AdsState::NotStart);
    EXPECT_EQ(analytics->Named("RequestNewAds").size(), 1u);
    harness->Seconds(0.5);
    EXPECT_FALSE(net->Live(F::Interstitial) && net->Live(F::Interstitial)->Shown);
    harness->Seconds(4.5);
    for (F f : {F::Interstitial, F::AppOpen, F::Rewarded, F::Banner}) {
        EXPECT_EQ(Admob().State(f), AdsState::Loaded);
        EXPECT_EQ(net->Loads(f), 2);
    }

    // The interstitial on return waits for the gate's level threshold (3).
    AwayFor(*harness, 123);  // 2 m 03 s: the seconds are 3
    harness->Seconds(0.2);
    EXPECT_FALSE(net->Live(F::Interstitial)->Shown);
    // The disposal raised no event, so the one counted here comes from the level refusal on the
    // second return.
    EXPECT_EQ(notShown, 1);
    EXPECT_NE(Refusals().back().find("Level condition not valid level=0 < 3(condition)"), std::string::npos);

    // Level 3 meets the threshold, as the rule refuses lower levels. The 3 seconds of this trip
    // stay below the 5 that would dispose of the ads.
    engine::Preferences::SetInt(DummyLogParameterValueRetriever::LEVEL_KEY, 3);
    AwayFor(*harness, 123);
    harness->Seconds(0.2);
    EXPECT_TRUE(net->Live(F::Interstitial)->Shown);
    EXPECT_EQ(KorvexAnalyticTracker::InterstitialLogName, "on_focus");
    EXPECT_EQ(notShown, 1);
}

TEST_F(AdsTest, FocusRefusalsLogTheirReason) {
    net = &testing_support::InstallFakeAdNetwork();
    client->Publish({});
    BuildKernelObject();
    // The 3 seconds in the refusal are not the length of the absence: about 1.7 seconds have
    // passed since the start here. Further down a trip of 1 second gets beyond this rule, because
    // by then more than 6 have gone by.
    harness->Seconds(1.5);
    ASSERT_TRUE(Kernel::IsReady());
    AwayFor(*harness, 0.2);
    EXPECT_EQ(Refusals(), (std::vector<std::string>{"Show inters fail : Time too soon < 3s"}));
    EXPECT_EQ(Lines("Show inters fail : Time too soon < 3s"), 1);

    // A refused on-focus interstitial is reported.
    harness->Seconds(5);
    int notShown = 0;
    auto sub = AdsManager::OnInterstitialAdsNotShow().Subscribe([&](bool value) { notShown += value; });
    AdsManager::AppLeaving = true;  // the player went to log in
    AwayFor(*harness, 1);
    harness->Seconds(0.2);
    EXPECT_EQ(notShown, 1);
    EXPECT_EQ(Refusals().back(), "Couldn't start inters Ads :'AppLeaving:True");
    harness->Seconds(10);
    EXPECT_FALSE(AdsManager::AppLeaving);
}

TEST_F(AdsTest, ConsecutiveLoadFailuresBackOffExponentially) {
    Launch();
    // Set after Launch, so the first load has succeeded and there is an ad to watch; the failures
    // begin with the reload.
    net->SetMode(F::Interstitial, FakeAdNetwork::Mode::Fail);
    WatchInterstitial();  // the reload half a second after the close fails, and so on
    // The waits add up to 128 seconds and the first reload fell inside WatchInterstitial, so the
    // seventh request comes within this time.
    harness->Seconds(8 + 8 + 16 + 32 + 64 + 2);
    std::vector<double> times;
    for (const auto& r : net->Requests())
        if (r->Format == F::Interstitial) times.push_back(r->Time);
    ASSERT_GE(times.size(), 7u);
    const double expected[] = {8, 8, 16, 32, 64};
    // times[0] is the load at launch and times[1] the first failed reload, so the first wait lies
    // between entries 1 and 2.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(times[i + 2] - times[i + 1], expected[i], 0.05) << "failure " << i + 1;
    EXPECT_EQ(Lines("Reload Interstitial in 8 seconds"), 2);
    EXPECT_EQ(Lines("Reload Interstitial in 64 seconds"), 1);
    EXPECT_EQ(analytics->Named("admob_ad_load_fail").size(), 6u);
    EXPECT_EQ(Admob().Retry(F::Interstitial), 7);
}

TEST_F(AdsTest, TheRetryDelayIsCappedPerFormat) {
    struct Case {
        int retry, cap;
        double seconds;
    } cases[] = {{0, 8, 8},   {1, 8, 8},    {3, 8, 8},   {4, 8, 16},
                 {8, 8, 256}, {12, 8, 256}, {8, 7, 128}, {30, 7, 128}};
    // The rows fit two to the power of the retry count, with the exponent held between 3 and the
    // cap: count 1 gives 8, count 4 gives 16, count 12 with cap 8 gives 256, and count 30 with cap
    // 7 gives 128.
    for (auto c : cases)
        EXPECT_EQ(AdsInstanceAdmob::RetryDelay(c.retry, c.cap), c.seconds) << c.retry << "/" << c.cap;
}

TEST_F(AdsTest, WithoutInternetEveryLoadFailsIntoTheBackOffWithoutAnErrorEvent) {
    // SetUp reported a local network, so this has to come before Launch. The wrapper then sends no
    // request to the ad network, yet it counts the try: with waits of 8 and 8 seconds the third
    // one falls within the 30.
    engine::Device::OverrideReachability(engine::Device::Reachability::NotReachable);
    Launch({}, 30);
    EXPECT_EQ(net->Requests().size(), 0u);
    EXPECT_EQ(Admob().State(F::Interstitial), AdsState::Failed);
    EXPECT_GE(Admob().Retry(F::Interstitial), 3);
    EXPECT_EQ(analytics->Named("admob_ad_load_fail").size(), 0u);
    EXPECT_FALSE(Ads().IsVideoAdsReady());
}

TEST_F(AdsTest, TheRemoteChoiceOfNetworkPicksTheActiveWrappers) {
    struct Case {
        const char* platform;
        bool admobActive;
    } cases[] = {{"admob", true}, {"iron_source", false}, {"max_lovin", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.platform);
        Relaunch();
        // The choice is made at start-up, before this run's fetch: what the last one mirrored.
        engine::Preferences::OpenInMemory();
        engine::Preferences::SetString("remote_value_mediation_platform", c.platform);
        Launch({{"mediation_platform", c.platform}}, 12);
        ASSERT_EQ(Ads().ActiveInstances().size(), 1u);
        EXPECT_EQ(dynamic_cast<AdsInstanceAdmob*>(Ads().ActiveInstances()[0]) != nullptr, c.admobActive);
        EXPECT_EQ(Ads().IsInterstitialAdsReady(), c.admobActive);
        EXPECT_EQ(Ads().IsVideoAdsReady(), c.admobActive);
        if (!c.admobActive) {
            // The inert network never initialises: no source, and nothing was ever loaded.
            EXPECT_FALSE(Ads().TrueInitialized);
            EXPECT_EQ(net->Requests().size(), 0u);
            EXPECT_FALSE(Gate());
            EXPECT_EQ(Refusals().back(), "Couldn't start inters Ads : No ads ready, total source =1");
            EXPECT_EQ(Errors("Korvex no AdsIntance initialized"), 1);
            Ads().ShowVideoAds([] { FAIL() << "no video to pay"; }, "get_coin");
            // The flag must stay down: no video opened, so no close would come to lower it, and
            // interstitials would stay blocked.
            EXPECT_FALSE(AdsManager::VideoOpened);
        }
        // These lists outlive a relaunch, while the check above expects one error for its own
        // case.
        events.clear();
        errors.clear();
    }
}

TEST_F(AdsTest, UnitIdsComeFromTestUnitsPamByLevelValuesOrTheConfiguredOnes) {
    struct Case {
        const char* name;
        Doc document;
        bool testAds;
        const char* expected;
    } cases[] = {
        {"configured", {}, false, "house-interstitial"},
        {"remote id", {{"admob_inter_ad_id", "remote-inter"}}, false, "remote-inter"},
        {"test units", {{"admob_inter_ad_id", "remote-inter"}}, true, "house-test-interstitial"},
        {"test units disabled", {{"force_disable_test_ads", "true"}}, true, "house-interstitial"},
        {"pam", {{"enabled_pam", "true"}, {"pam_admob_interstitial_id", "pam-inter"}}, false, "pam-inter"},
        {"pam empty", {{"enabled_pam", "true"}}, false, "house-interstitial"},
        {"by level",
         {{"by_level_condition_admob_interstitial_id", R"({"data":[{"key":0,"value":"level-inter"}]})"}},
         false,
         "level-inter"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        // Fresh preferences keep the stored values of one case out of the next. The level is then
        // unset as well, and the by-level row with key 0 still has to apply.
        engine::Preferences::OpenInMemory();
        Launch(c.document, 1.2);
        // Test ads are switched on after the launch, and the id asked for next already follows.
        // The rows give the order: test units beat a remote id, force_disable_test_ads beats the
        // test units, and a missing pam id falls back to the configured one.
        if (c.testAds) Admob().EnableTestAds();
        EXPECT_EQ(Admob().UnitId(F::Interstitial), c.expected);
    }
}

TEST_F(AdsTest, PaidImpressionsAndClicksReachAnalyticsWithTheirPlacement) {
    Launch();
    ASSERT_TRUE(Gate("click_retry"));
    harness->Frames(2);
    // The amount is in millionths of the currency: 2500 becomes 0.0025 in the revenue record,
    // while the admob event keeps the plain 2500.
    net->Pay(F::Interstitial, 2500, "EUR");
    net->Click(F::Interstitial);
    ASSERT_EQ(analytics->Revenues.size(), 1u);
    EXPECT_DOUBLE_EQ(analytics->Revenues[0].Amount, 0.0025);
    EXPECT_EQ(analytics->Revenues[0].Currency, "EUR");
    auto* impression = analytics->Last("paid_ad_impression");
    ASSERT_TRUE(impression);
    EXPECT_EQ(impression->Value("ad_placement"), Korvex::Clients::ParamValue(std::string("click_retry")));
    EXPECT_EQ(impression->Value("ad_format"), Korvex::Clients::ParamValue(std::string("interstitial")));
    auto* success = analytics->Last("admob_ad_open_success");
    ASSERT_TRUE(success);
    EXPECT_EQ(success->Value("ad_value"), Korvex::Clients::ParamValue(std::int64_t{2500}));
    auto* click = analytics->Last("paid_ad_click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Value("ad_placement"), Korvex::Clients::ParamValue(std::string("click_retry")));

    // No request gave the banner a placement, so its impression carries the name of the format
    // instead.
    net->Pay(F::Banner, 100);
    ASSERT_EQ(analytics->Revenues.size(), 2u);
    EXPECT_EQ(analytics->Last("paid_ad_impression")->Value("ad_placement"),
              Korvex::Clients::ParamValue(std::string("banner")));
}

TEST_F(AdsTest, BannerContentBlocksInterstitialsUntilFiveSecondsAfterItCloses) {
    Launch({{"interstitial_time_gap", "0"}});
    std::vector<bool> shows;
    auto sub = Ads().onBannerShow.Add([&](bool shown) { shows.push_back(shown); });
    EXPECT_TRUE(Ads().IsBannerShowing());
    Ads().GetScreen<AdsInstanceAdmob>().HideBanner();
    EXPECT_EQ(Admob().State(F::Banner), AdsState::Hidden);
    // Hiding keeps the loaded ad, so ShowBanner can bring it back as Loaded at once.
    EXPECT_TRUE(net->Live(F::Banner)->Hidden);
    Admob().ShowBanner();
    EXPECT_EQ(Admob().State(F::Banner), AdsState::Loaded);
    EXPECT_EQ(shows, (std::vector<bool>{false, true}));

    net->Open(F::Banner);
    EXPECT_TRUE(AdsManager::BannerOpened);
    EXPECT_FALSE(Gate());
    EXPECT_EQ(Refusals().back(), "Couldn't start inters Ads :'BannerOpened:True");
    net->Close(F::Banner);
    EXPECT_EQ(Admob().State(F::Banner), AdsState::NotStart);
    harness->Seconds(1);
    EXPECT_EQ(Admob().State(F::Banner), AdsState::Loaded);  // requested again after half a second
    EXPECT_TRUE(AdsManager::BannerOpened);
    // Now 5.1 seconds after the close, the flag has fallen. It outlasts the reload, so a loaded
    // banner does not mean that interstitials are free again.
    harness->Seconds(4.1);
    EXPECT_FALSE(AdsManager::BannerOpened);
    EXPECT_TRUE(Gate());
}

TEST_F(AdsTest, ARefusedRequestStillRunsItsFollowUpAction) {
    Launch();
    // Set by hand to force a refusal without a video. The action still has to run, since a caller
    // that continues from it would otherwise be stuck whenever an ad is refused.
    AdsManager::VideoOpened = true;
    int after = 0;
    EXPECT_FALSE(Ads().ShowInterstitial(
        KorvexLogCreator::CreateDefaultLogInterstitial("next_level"), false, false, [&] { ++after; }, 0));
    EXPECT_EQ(after, 1);
    AdsManager::VideoOpened = false;
    EXPECT_TRUE(Ads().ShowInterstitial(
        KorvexLogCreator::CreateDefaultLogInterstitial("next_level"), false, false, [&] { ++after; }, 0));
    EXPECT_EQ(after, 2);  // no curtain in this scene: at once, after the show
}

TEST_F(AdsTest, TheOneCallHelperLeavesARewardedVideoToWatch) {
    auto& network = testing_support::MakeRewardedVideoReady(*harness);
    auto& ads = Kernel::Resolve<AdsManager>();
    int paid = 0;
    ads.ShowVideoAds([&] { ++paid; }, "get_deal");
    harness->Frames(2);
    EXPECT_TRUE(network.Reward());
    EXPECT_TRUE(network.Close(F::Rewarded));
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace sdk_test

namespace sdk_test {
namespace {

TEST_F(AdsTest, BehindTheCurtainTheAdShowsAfterItFadesInAndTheActionRunsAfterItFadesOut) {
    Launch();
    // With this component in the scene the request returns true before the ad is on screen, so
    // true means accepted and not yet shown.
    auto* curtain = engine::GameObject::Create("LoadingTransition")->AddComponent<LoadingTransition>();
    int after = 0;
    ASSERT_TRUE(Ads().ShowInterstitial(
        KorvexLogCreator::CreateDefaultLogInterstitial("next_level"), false, false, [&] { ++after; }, 0));
    EXPECT_TRUE(curtain->IsRegistered());
    EXPECT_FALSE(net->Live(F::Interstitial)->Shown);
    harness->Seconds(1.2);  // 0.3 s fade and the 1 s wait before the ad
    EXPECT_FALSE(net->Live(F::Interstitial)->Shown);
    harness->Seconds(0.2);
    EXPECT_TRUE(net->Live(F::Interstitial)->Shown);
    EXPECT_EQ(after, 0);
    // The ad opened about 1.3 seconds in and 2.0 have now passed. This test does not close the ad,
    // so the action depends on the timer and not on the close.
    harness->Seconds(0.6);  // 0.5 s after the ad
    EXPECT_EQ(after, 1);
    harness->Seconds(0.5);
    EXPECT_FALSE(curtain->gameObject().ActiveSelf());
}

TEST_F(AdsTest, TheAutomationShowsTheAdStateAndRecordsTheReward) {
    Launch();
    bool gateAsked = false;
    RegisterAdsCommands([&](const std::string& placement) {
        gateAsked = placement == "next_level";
        return Ads().ShowInterstitial(placement, false, INT_MAX);
    });
    auto run = [](Json command) {
        return (*engine::automation::Find(command["cmd"].get<std::string>()))(command);
    };
    Json state = run({{"cmd", "ads"}});
    EXPECT_EQ(state["formats"]["rewarded"], (Json{{"state", "Loaded"}, {"retry", 1}, {"ready", true}}));
    EXPECT_EQ(state["formats"]["native_banner"]["state"], "NotStart");
    // The value before any show, far enough in the past for the first request to pass the gap
    // right after the start.
    EXPECT_EQ(state["lastTimeShowInters"], -999.0);
    EXPECT_EQ(state["active"], Json::array({"admob"}));

    Json shown = run({{"cmd", "show_interstitial"}, {"placement", "next_level"}});
    EXPECT_TRUE(gateAsked);
    EXPECT_EQ(shown["shown"], true);
    harness->Frames(2);
    EXPECT_EQ(run({{"cmd", "ads"}})["formats"]["interstitial"]["state"], "Showing");
    EXPECT_EQ(run({{"cmd", "ads"}})["OpenAdsOrInterstitialOpened"], true);
    EXPECT_EQ(run({{"cmd", "show_interstitial"}, {"placement", "next_level"}})["shown"], false);

    EXPECT_EQ(run({{"cmd", "show_video"}, {"placement", "get_coin"}})["started"], true);
    harness->Frames(2);
    net->Reward();
    Drain();
    auto reward =
        std::find_if(events.begin(), events.end(), [](const Json& e) { return e["kind"] == "reward"; });
    ASSERT_NE(reward, events.end());
    EXPECT_EQ((*reward)["placement"], "get_coin");
}

TEST(AdsUnitsTest, TheShippedUnitsReadAndBadOnesAreOneLineErrors) {
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    auto text = engine::Resources::LoadText(AdsUnits::RESOURCE);
    ASSERT_TRUE(text);
    auto shipped = AdsUnits::Parse(text.Value());
    ASSERT_TRUE(shipped) << shipped.Error();
    EXPECT_FALSE(shipped->android.interstitial.empty());
    EXPECT_FALSE(shipped->test.rewarded.empty());

    Json good = Json::parse(text.Value());
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        const char* error;
    } cases[] = {
        {"no section", [](Json& d) { d.erase("units"); }, "ads.json: the \"units\" section is missing"},
        {"missing unit", [](Json& d) { d["units"]["android"].erase("rewarded"); },
         "ads.json: \"units.android.rewarded\" is missing"},
        {"number unit", [](Json& d) { d["units"]["test"]["banner"] = 5; },
         "ads.json: \"units.test.banner\" must be a text"},
        {"devices not a list", [](Json& d) { d["units"]["test_device_ids"] = "x"; },
         "ads.json: \"units.test_device_ids\" must be a list of texts"},
        {"format not an object", [](Json& d) { d["units"]["ios"] = 1; },
         "ads.json: \"units.ios\" must be an object"},
    };
    for (auto& c : cases) {
        // Each case spoils its own copy, so there is one fault in the document at a time and the
        // error has to name exactly that path.
        Json doc = good;
        c.spoil(doc);
        auto parsed = AdsUnits::Parse(doc.dump());
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.Error(), c.error) << c.name;
    }
    EXPECT_EQ(AdsUnits::Parse("{").Error(), "ads.json: not a JSON object");
}

}  // namespace
}  // namespace sdk_test

namespace sdk_test {
namespace {

TEST_F(AdsTest, TheBannerRoomFollowsTheBannerHeight) {
    // These are the steps of Launch done by hand, as the room has to exist before the banner
    // loads: 0 + 20 at half a second, then 150 + 20 once the fake banner has arrived.
    net = &testing_support::InstallFakeAdNetwork();
    client->Publish({});
    BuildKernelObject();
    auto* room = engine::GameObject::Create("BannerRoom");
    auto* rect = room->AddComponent<engine::RectTransform>();
    room->AddComponent<BannerHeightLoad>()->addHeight = 20;
    harness->Seconds(0.5);
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 20);  // no banner yet
    harness->Seconds(6);
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 170);  // the fake banner is 150 pixels high
}

}  // namespace
}  // namespace sdk_test

namespace sdk_test {
namespace {

// Nothing closes a video that failed to show: its flag must still fall back, or no interstitial
// would ever show again.
TEST_F(AdsTest, ARewardedVideoThatFailsToShowFreesTheFlagAndLoadsAgain) {
    Launch({{"interstitial_time_gap", "0"}});
    // Keeps the fake from opening the video by itself, so that a failure to show can be reported
    // in its place.
    net->OpenOnShow = false;
    Ads().ShowVideoAds([] { FAIL() << "a video that never showed pays nothing"; }, "get_coin");
    ASSERT_TRUE(AdsManager::VideoOpened);
    net->FailShow(F::Rewarded);
    EXPECT_EQ(analytics->Named("admob_ad_open_fail").size(), 1u);
    EXPECT_EQ(Admob().State(F::Rewarded), AdsState::Failed);
    harness->Seconds(3.1);
    EXPECT_FALSE(AdsManager::VideoOpened);
    EXPECT_TRUE(Gate());
    harness->Seconds(5.5);  // the back-off's 8 s
    EXPECT_TRUE(Ads().IsVideoAdsReady());
}

}  // namespace
}  // namespace sdk_test
