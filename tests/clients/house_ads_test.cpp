#include "tests/clients/HouseAdsFixture.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace house_ads_test {
namespace {

using Strings = std::vector<std::string>;

// ---- loading -----------------------------------------------------------------------------

TEST_F(HouseAdsTest, ALoadEndsAfterItsLatencyByFillRateAndConnection) {
    struct Case {
        const char* name;
        double fill;
        bool online;
        std::string unit;
        std::string outcome;
    } cases[] = {
        {"filled", 1, true, "unit", "loaded"},
        {"no fill", 0, true, "unit", "failed:3"},
        {"offline", 1, false, "unit", "failed:2"},
        {"no unit id", 1, true, "", "failed:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        Use(c.fill, 0.5);
        engine::Device::OverrideReachability(c.online ? engine::Device::Reachability::ViaLocalAreaNetwork
                                                      : engine::Device::Reachability::NotReachable);
        auto ad = Client->Load(AdFormat::Interstitial, c.unit, Recorder(Log));
        H.Seconds(0.45);
        EXPECT_EQ(Log, Strings{});
        EXPECT_FALSE(ad->IsLoaded());
        H.Seconds(0.1);
        EXPECT_EQ(Log, Strings{c.outcome});
        EXPECT_EQ(ad->IsLoaded(), c.outcome == "loaded");
        EXPECT_EQ(ad->AdapterName(), c.outcome == "loaded" ? "HouseAds" : "");
        EXPECT_EQ(ad->ResponseId().empty(), c.outcome != "loaded");
    }
}

// Latency is real time: a paused game (time scale 0) still gets its ads.
TEST_F(HouseAdsTest, LatencyRunsOnRealTime) {
    Use(1, 0.3);
    engine::Time::SetTimeScale(0);
    auto ad = Load(AdFormat::Rewarded);
    H.Seconds(0.32);
    EXPECT_EQ(Log, Strings{"loaded"});
    engine::Time::SetTimeScale(1);
}

TEST_F(HouseAdsTest, FillRateIsASeededShareOfLoads) {
    auto outcomes = [this](std::uint32_t seed) {
        engine::World::Reset();
        engine::Random::Seed(seed);
        Client = MakeAdNetworkClient();
        Use(0.3, 0);
        std::vector<std::unique_ptr<IAd>> ads;
        Log.clear();
        for (int i = 0; i < 400; ++i) ads.push_back(Load(AdFormat::Interstitial));
        H.Frames(1);
        return Log;
    };
    auto first = outcomes(7);
    ASSERT_EQ(first.size(), 400u);
    auto filled = std::count(first.begin(), first.end(), "loaded");
    EXPECT_GT(filled, 80);
    EXPECT_LT(filled, 160);
    EXPECT_EQ(outcomes(7), first) << "the same seed fills the same loads";
    EXPECT_NE(outcomes(8), first);
}

TEST_F(HouseAdsTest, RuntimeChangesApplyToTheNextLoad) {
    Use(1, 0);
    auto a = Load(AdFormat::Interstitial);
    HouseAds::SetFillRate(0);
    auto b = Load(AdFormat::Interstitial);
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"loaded", "failed:3"})) << "the fill is drawn when the load starts";
}

// ---- callbacks ---------------------------------------------------------------------------

TEST_F(HouseAdsTest, CallbacksNeverRunInsideTheCallThatCausedThem) {
    Use(1, 0);
    auto ad = Load(AdFormat::AppOpen);
    EXPECT_EQ(Log, Strings{}) << "load";
    H.Frames(1);
    ASSERT_EQ(Log, Strings{"loaded"});
    ad->Show();
    EXPECT_EQ(Log, Strings{"loaded"}) << "show";
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:8000USD"}));
    ASSERT_TRUE(Press("btnCloseAd")) << "an app-open ad closes at once";
    EXPECT_EQ(Log.back(), "paid:8000USD") << "close";
    H.Frames(1);
    EXPECT_EQ(Log.back(), "closed");
    ad->Show();
    H.Frames(1);
    EXPECT_EQ(Log.back(), "show_failed:4") << "a full-screen ad shows once";
}

TEST_F(HouseAdsTest, ADestroyedAdSilencesItsCallbacksAndLeavesTheScreen) {
    Use(1, 0.2);
    auto pending = Load(AdFormat::Interstitial);
    pending.reset();
    H.Seconds(0.5);
    EXPECT_EQ(Log, Strings{}) << "destroyed while loading";

    auto shown = Loaded(AdFormat::Interstitial);
    shown->Show();
    ASSERT_TRUE(engine::Button::Find("btnAdCreative"));
    shown.reset();
    H.Frames(2);
    EXPECT_EQ(Log, Strings{"loaded"}) << "destroyed while showing: no opened, paid or closed";
    EXPECT_FALSE(engine::Button::Find("btnAdCreative"));
}

// A callback may destroy its own ad (the policy does on close) and start the next one.
TEST_F(HouseAdsTest, ACallbackMayDestroyItsAdAndLoadAnother) {
    Use(1, 0);
    std::unique_ptr<IAd> ad, next;
    AdCallbacks c = Recorder(Log);
    c.OnClosed = [&] {
        Log.push_back("closed");
        ad.reset();
        next = Load(AdFormat::Interstitial);
    };
    ad = Client->Load(AdFormat::AppOpen, "unit", c);
    H.Frames(1);
    ad->Show();
    H.Frames(1);
    ASSERT_TRUE(Press("btnCloseAd"));
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:8000USD", "closed", "loaded"}));
}

// ---- full-screen countdowns ----------------------------------------------------------------

TEST_F(HouseAdsTest, AnInterstitialCanBeClosedAfterFiveSeconds) {
    auto ad = Loaded(AdFormat::Interstitial);
    ad->Show();
    H.Seconds(4.9);
    EXPECT_FALSE(Press("btnCloseAd"));
    H.Seconds(0.15);
    ASSERT_TRUE(Press("btnCloseAd"));
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:12000USD", "closed"}));
    EXPECT_EQ(AdEvents(), (Strings{"interstitial:request", "interstitial:loaded", "interstitial:shown",
                                   "interstitial:closed"}));
}

TEST_F(HouseAdsTest, ARewardedAdPaysOnceWhenItsCountdownEndsAndNotWhenSkipped) {
    auto watched = Loaded(AdFormat::Rewarded);
    watched->Show();
    H.Seconds(14.9);
    EXPECT_FALSE(Press("btnCloseAd")) << "no close before the reward";
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "reward"), 0);
    H.Seconds(0.15);
    EXPECT_EQ(Log.back(), "reward");
    ASSERT_TRUE(Press("btnCloseAd"));
    H.Seconds(1);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:20000USD", "reward", "closed"}));

    Log.clear();
    auto skipped = Loaded(AdFormat::Rewarded);
    skipped->Show();
    H.Seconds(10);
    ASSERT_TRUE(Press("btnSkipAd"));
    H.Seconds(10);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:20000USD", "closed"}));
}

TEST_F(HouseAdsTest, CountdownsRunOnRealTimeAndFollowTheSettings) {
    auto s = HouseAds::Settings();
    s.RewardedSeconds = 3;
    HouseAds::UseSettings(s);
    auto ad = Loaded(AdFormat::Rewarded);
    engine::Time::SetTimeScale(0);
    ad->Show();
    H.Seconds(3.05);
    EXPECT_EQ(Log.back(), "reward");
    engine::Time::SetTimeScale(1);
}

TEST_F(HouseAdsTest, OnlyOneFullScreenAdIsOnScreen) {
    auto a = Loaded(AdFormat::Interstitial);
    auto b = Loaded(AdFormat::Rewarded);
    Log.clear();
    a->Show();
    b->Show();
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"opened", "paid:12000USD", "show_failed:6"}));
    EXPECT_TRUE(b->IsLoaded()) << "the refused ad can still show later";
    Use(1, 0);
    auto c = Load(AdFormat::Rewarded);
    c->Show();
    H.Frames(1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "show_failed:5"), 1) << "not loaded yet";
}

// ---- clicks --------------------------------------------------------------------------------

TEST_F(HouseAdsTest, TappingACreativeClosesTheAdAndOpensItsDestination) {
    int opened = 0;
    HouseAds::BindDestination("challenge", [&] {
        Log.push_back("destination");
        ++opened;
    });
    auto ad = Loaded(AdFormat::Interstitial);  // the first creative leads to the challenge
    ad->Show();
    ASSERT_TRUE(Press("btnAdCreative"));
    EXPECT_EQ(opened, 0);
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"loaded", "opened", "paid:12000USD", "clicked", "closed", "destination"}));

    // The second creative's shop is not in the game: the tap only logs it.
    std::vector<std::string> lines;
    engine::Log::SetListener([&](engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
    auto next = Loaded(AdFormat::Interstitial);
    next->Show();
    ASSERT_TRUE(Press("btnAdAction"));
    H.Frames(1);
    engine::Log::SetListener({});
    EXPECT_EQ(Log.back(), "closed");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "House ad tapped: 'shop' is not in the game yet"),
              lines.end());
    EXPECT_EQ(opened, 1);
}

// ---- banners -------------------------------------------------------------------------------

TEST_F(HouseAdsTest, ABannerShowsOnceLoadedWithItsAdaptiveHeight) {
    Use(1, 0.1);
    auto banner = Load(AdFormat::Banner);
    EXPECT_EQ(banner->HeightPixels(), 0);
    H.Seconds(0.15);
    EXPECT_EQ(Log, (Strings{"loaded", "paid:400USD"}));
    EXPECT_EQ(banner->HeightPixels(), 81) << "0.15 of the 540-pixel width";
    EXPECT_TRUE(engine::Button::Find("btnAdCreative"));
    banner->Hide();
    EXPECT_FALSE(engine::Button::Find("btnAdCreative"));
    banner->Show();
    EXPECT_TRUE(engine::Button::Find("btnAdCreative"));
    H.Frames(1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "paid:400USD"), 1) << "one impression per load";

    // A banner hidden before it loads stays hidden.
    auto hidden = Load(AdFormat::Banner);
    hidden->Hide();
    H.Seconds(0.15);
    EXPECT_TRUE(hidden->IsLoaded());
    banner.reset();
    EXPECT_FALSE(engine::Button::Find("btnAdCreative"));
}

TEST_F(HouseAdsTest, ANativeBannerWaitsForShowAndIsAMediumRectangle) {
    auto native = Loaded(AdFormat::NativeBanner);
    EXPECT_EQ(Log, Strings{"loaded"});
    EXPECT_FALSE(engine::Button::Find("btnAdCreative"));
    EXPECT_EQ(native->HeightPixels(), 375) << "250 of 360 points of the width";
    native->Show();
    EXPECT_TRUE(engine::Button::Find("btnAdCreative"));
    H.Frames(1);
    EXPECT_EQ(Log.back(), "paid:1500USD");
}

TEST_F(HouseAdsTest, ATappedBannerReportsItsPageOpenedAndClosed) {
    auto banner = Loaded(AdFormat::Banner);
    H.Frames(1);
    Log.clear();
    ASSERT_TRUE(Press("btnAdCreative"));
    H.Frames(1);
    EXPECT_EQ(Log, (Strings{"clicked", "opened", "closed"}));
}

TEST_F(HouseAdsTest, InitialisingReportsTheHouseAdapterLater) {
    std::vector<AdapterStatus> adapters;
    Client->Initialize([&](const std::vector<AdapterStatus>& a) { adapters = a; });
    EXPECT_TRUE(adapters.empty());
    H.Frames(1);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].Name, "HouseAds");
    EXPECT_TRUE(adapters[0].Ready);
}

// ---- settings ------------------------------------------------------------------------------

TEST(HouseAdsSettings, TheShippedFileReadsAndBadMembersGetOneLineErrors) {
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    auto text = engine::Resources::LoadText(ADS_RESOURCE);
    ASSERT_TRUE(text) << text.Error();
    auto parsed = ParseHouseAdsSettings(text.Value());
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed.Value().Creatives.size(), 3u);
    EXPECT_EQ(parsed.Value().LatencySeconds, 0.3);
    EXPECT_EQ(parsed.Value().RewardedSeconds, 15);

    const std::string creative =
        R"({"id":"a","title":"T","action":"Go","destination":"shop","card":"ads/c","strip":"ads/s"})";
    struct Case {
        std::string house;
        std::string error;
    } cases[] = {
        {"", "ads.json: the \"house\" section is missing"},
        {R"("house":{"creatives":[)" + creative + R"(],"fill_rate":1.5})",
         "ads.json: house.fill_rate must be a number from 0 to 1, not 1.5"},
        {R"("house":{"creatives":[)" + creative + R"(],"latency_seconds":"fast"})",
         "ads.json: house.latency_seconds must be a number from 0 to 3600, not \"fast\""},
        {R"("house":{"creatives":[)" + creative + R"(],"value_micros":{"video":5}})",
         "ads.json: house.value_micros.video is no ad format"},
        {R"("house":{"creatives":[)" + creative + R"(],"value_micros":{"banner":-5}})",
         "ads.json: house.value_micros.banner must be a whole number from 0 to 1000000000, not -5"},
        {R"("house":{"creatives":[]})", "ads.json: house.creatives must be a non-empty list"},
        {R"("house":{"creatives":[)" + creative + "," + creative + "]}",
         "ads.json: house.creatives[1].id 'a' is used twice"},
        {R"("house":{"creatives":[{"id":"b"}]})", "ads.json: house.creatives[0].title is missing"},
        {R"("house":{"creatives":[)" + creative + R"(],"currency":"dollars"})",
         "ads.json: house.currency must be a three-letter code, not 'dollars'"},
    };
    for (const auto& c : cases) {
        auto r = ParseHouseAdsSettings("{" + c.house + "}");
        ASSERT_FALSE(r) << c.house;
        EXPECT_EQ(r.Error(), c.error);
    }
    auto minimal = ParseHouseAdsSettings(R"({"units":{},"house":{"creatives":[)" + creative + "]}}");
    ASSERT_TRUE(minimal) << minimal.Error();
    EXPECT_EQ(minimal.Value().FillRate, 1) << "members left out keep their defaults";
}

TEST_F(HouseAdsTest, AdsSetChangesFillAndLatencyWithinRange) {
    HouseAds::RegisterCommands();
    const auto* cmd = engine::automation::Find("ads_set");
    ASSERT_TRUE(cmd);
    auto reply = (*cmd)({{"cmd", "ads_set"}, {"fill", 0.25}, {"latency", 2}});
    EXPECT_EQ(reply["fill"], 0.25);
    EXPECT_EQ(reply["latency"], 2);
    for (const auto& bad :
         {engine::automation::Json{{"fill", 1.5}}, engine::automation::Json{{"latency", -1}},
          engine::automation::Json{{"fill", 0.5}, {"latency", "x"}}, engine::automation::Json::object()})
        EXPECT_THROW((*cmd)(bad), engine::automation::CommandError) << bad.dump();
    EXPECT_EQ(HouseAds::Settings().FillRate, 0.25) << "a refused command changes nothing";
}

}  // namespace
}  // namespace house_ads_test
