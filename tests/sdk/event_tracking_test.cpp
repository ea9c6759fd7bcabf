/*
 * Calls the game's static event functions after a complete SDK start and checks the exact events,
 * user properties and attribution entries they produce. Set-up lets the start-up events pass and
 * then clears the record, so each test sees only what its own calls sent. On a test device nearly
 * everything goes to the log instead, and the decision is taken at each call. Some moments go to
 * analytics, some to attribution and some milestone levels to both.
 */
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/kernel/KernelObject.h"
#include "shell/EventTracking.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

using Velloran::EventTracking;

// The game's analytics façade over a started SDK (the first fetch has succeeded).
class EventTrackingTest : public SdkTest {
protected:
    // The base set-up comes first because it provides the client, analytics and harness used here.
    // Registration takes place about one second in, hence 1.2 s, and clearing comes last so that
    // "app_loading" and the other start-up events do not show up in the tests.
    void SetUp() override {
        SdkTest::SetUp();
        client->Publish({});
        BuildKernelObject();
        harness->Seconds(1.2);
        // A fatal failure in SetUp keeps the test body from running, so a start that did not
        // complete shows up here and not as a list of missing events.
        ASSERT_TRUE(KorvexAnalyticTracker::FirebaseReady);
        analytics->Clear();
        lines.clear();
    }
    // Tests call this after the SDK has started. It still takes effect, so the preference is read
    // when an event is logged, not once at start-up.
    static void TestDevice() { engine::Preferences::SetInt("IsTest", 1); }
    // Keeps only names that begin with "start_level_"; rfind with position 0 can match nowhere but
    // at the start. Other events sent by the same call therefore do not disturb the comparison.
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Events)
            if (e.Name.rfind("start_level_", 0) == 0) out.push_back(e.Name);
        return out;
    }
    std::vector<std::string> AttributionNames() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Attribution) out.push_back(e.Name);
        return out;
    }
};

TEST_F(EventTrackingTest, ALevelStartSetsTheUserLevelAroundItsEvent) {
    // One call sets the user property twice to the same value and sends one event. The level
    // travels as text, "12", not as a number.
    EventTracking::LogEventGameStart(12);
    EXPECT_EQ(analytics->EventNames(), std::vector<std::string>{"level_start"});
    EXPECT_EQ(analytics->Events[0].Parameters, (Params{{"level", "12"}, WIFI}));
    EXPECT_EQ(analytics->UserProperties,
              (std::vector<std::pair<std::string, std::string>>{{"level", "12"}, {"level", "12"}}));
}

TEST_F(EventTrackingTest, OnATestDeviceOnlyTheUserLevelIsSentAndTheRestIsWrittenToTheLog) {
    TestDevice();
    EventTracking::LogEventGameStart(12);
    EventTracking::LogEventGameWin(12, 1, 20, 30, true);
    EventTracking::LogEventTutorialStart("tut_1");
    EventTracking::SetCurrentScreenName("PopupWin");
    EventTracking::EarnVirtualCurrency("coin", 40, "ingame", "complete_a_branch", "");
    EventTracking::LogEventAppflyerShowInter("next_level");
    EventTracking::LogLevelFirebase(4);
    EventTracking::LogEventShowRate(ShowRateAction::star_5, ShowRateOpenBy::user);
    EXPECT_TRUE(analytics->Events.empty());
    EXPECT_TRUE(analytics->Attribution.empty());
    // One pair here against two on an ordinary device: the second setting of the property is
    // skipped together with the event.
    EXPECT_EQ(analytics->UserProperties, (std::vector<std::pair<std::string, std::string>>{{"level", "12"}}));
    EXPECT_EQ(Lines("EventTracking: LogEventGameStart 12"), 1);
    EXPECT_EQ(Lines("EventTracking: LogEventGameWin 12 1 20 30 true"), 1);
    // The amount is a floating-point number, so 40 is written as 40.0. The empty item_id is
    // written too, and the WIFI entry that a sent event carries is absent.
    EXPECT_EQ(Lines("EventTracking: EarnVirtualCurrency {\"virtual_currency_name\":\"coin\",\"value\":40.0,"
                    "\"placement\":\"ingame\",\"item_type\":\"complete_a_branch\",\"item_id\":\"\"}"),
              1);
    EXPECT_EQ(Lines("ShowRateAction: 5_star ShowRateOpenBy: user"), 1);

    // Claims and the shop send nothing and write nothing.
    lines.clear();
    // The log was emptied just before, so the checks below cover these five calls alone.
    EventTracking::LogEventShowClaimProgress("get_coin");
    EventTracking::LogEventShowClaimEvent("x");
    EventTracking::LogEventShowClaimBooster("x");
    EventTracking::LogEventShowMiniGame("x");
    EventTracking::LogEventShowShop("shop_cat");
    EXPECT_TRUE(analytics->Events.empty());
    // The message is evaluated only when the check fails, and then the list has at least one line,
    // so front() is valid.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(EventTrackingTest, MilestoneLevelsGoToAnalyticsAndSomeToAttribution) {
    // Level numbers are padded to three digits: 4 becomes "start_level_004", while 100 stays as it
    // is. Levels 4 and 20 go to both services, 8 and 100 to analytics alone, and 5 to neither.
    const struct {
        int level;
        std::vector<std::string> analytics, attribution;
    } cases[] = {
        {4, {"start_level_004"}, {"start_level_004"}},
        {8, {"start_level_008"}, {}},
        {5, {}, {}},
        {100, {"start_level_100"}, {}},
        {20, {"start_level_020"}, {"start_level_020"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Without this the previous level's milestone would still be in the record.
        analytics->Clear();
        EventTracking::LogLevelFirebase(c.level);
        EventTracking::LogLevelAppFlyer(c.level);
        EXPECT_EQ(Milestones(), c.analytics);
        EXPECT_EQ(AttributionNames(), c.attribution);
        for (const auto& e : analytics->Attribution) EXPECT_TRUE(e.Values.empty());
    }
}

TEST_F(EventTrackingTest, EachMomentSendsItsEvent) {
    EventTracking::LogEventGameLose(12, 1, "retry", 14, 62, false);
    // The arguments are in another order than the parameters: 14 is the move count and 62 the play
    // time. Counts are sent as 64-bit integers, while the level and both flags are sent as text.
    EXPECT_EQ(analytics->Last("level_end")->Parameters, (Params{{"level", "12"},
                                                                {"use_booster_count", std::int64_t{1}},
                                                                {"play_time", std::int64_t{62}},
                                                                {"move_count", std::int64_t{14}},
                                                                {"success", "false"},
                                                                {"is_first_play", "false"},
                                                                {"lose_cause", "retry"},
                                                                WIFI}));
    EventTracking::LogEventLevelUp(12);
    EXPECT_EQ(analytics->Last("level_up")->Parameters,
              (Params{{"level", "12"}, {"character", "user"}, WIFI}));
    EventTracking::LogEventUseBooster(9, "remove_ice");
    EXPECT_EQ(analytics->Last("use_booster")->Parameters,
              (Params{{"name", "remove_ice"}, {"level", "9"}, WIFI}));
    // The caller passes the change in balance, -50, and the event carries the amount spent, 50.0,
    // without the sign.
    EventTracking::SpendVirtualCurrency("coin", -50, "PopupShop", "skin", "cat_3");
    EXPECT_EQ(analytics->Last("spend_virtual_currency")->Value("value"), Korvex::Clients::ParamValue(50.0));
    // Empty texts are sent as empty parameters and not left out, so the event has the same keys
    // whatever the caller knows.
    EventTracking::EarnVirtualCurrency("coin", 3, "", "", "x2_coin");
    EXPECT_EQ(analytics->Last("earn_virtual_currency")->Parameters, (Params{{"virtual_currency_name", "coin"},
                                                                            {"value", 3.0},
                                                                            {"placement", ""},
                                                                            {"item_type", ""},
                                                                            {"item_id", "x2_coin"},
                                                                            WIFI}));
    // The one name given fills both screen_name and screen_class.
    EventTracking::SetCurrentScreenName("PopupWin");
    EXPECT_EQ(analytics->Last("screen_view")->Parameters,
              (Params{{"screen_name", "PopupWin"}, {"screen_class", "PopupWin"}, WIFI}));
    EventTracking::LogEventTutorialFinish("tut_2");
    EXPECT_EQ(analytics->Last("tutorial_complete")->Parameters, (Params{{"placement", "tut_2"}, WIFI}));
    // The enumerator is called auto_ because auto is a C++ keyword; the text that is sent has no
    // underscore.
    EventTracking::LogEventShowRate(ShowRateAction::other_star, ShowRateOpenBy::auto_);
    EXPECT_EQ(analytics->Last("show_rate")->Parameters,
              (Params{{"open_by", "auto"}, {"action", "other_star"}, WIFI}));
    // This event goes out without the WIFI entry that the others in this test end with.
    EventTracking::LogEventShowClaimProgress("get_booster");
    EXPECT_EQ(analytics->Last("show_claim_progress")->Parameters, (Params{{"action", "get_booster"}}));
    EventTracking::LogEventClickIconShortcut("retry");
    EXPECT_EQ(analytics->Last("click_icon_shortcut")->Parameters, (Params{{"shortcut", "retry"}, WIFI}));

    EventTracking::LogEventAppflyerShowInter("next_level");
    EventTracking::LogEventAppflyerShowVideoBooster();
    EventTracking::LogEventAppflyer("click_icon_shop");
    // Fatal on purpose, since the next lines index into the list.
    ASSERT_EQ(analytics->Attribution.size(), 3u);
    EXPECT_EQ(analytics->Attribution[0].Name, "show_interstitial");
    EXPECT_EQ(analytics->Attribution[0].Values, (AfValues{{"placement", "next_level"}}));
    EXPECT_EQ(AttributionNames(),
              (std::vector<std::string>{"show_interstitial", "video_rewarded_booster", "click_icon_shop"}));
}

}  // namespace
}  // namespace sdk_test
