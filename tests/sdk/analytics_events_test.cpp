/*
 * Checks what happens to an analytics event between the moment a log object is posted and the
 * moment a recording service receives it. Tests built on TypedEventTest open the pipeline by hand
 * and compare names, parameter order and parameter types. Those on QueueTest boot the kernel and
 * move simulated time forward to see when posts are held, flushed or dropped. The closing tests
 * cover how an ad network gets its name and how ad revenue is reported and added up. The ready
 * flag, the queue and the preferences are static state shared with the code under test, so the
 * order of steps inside a test matters.
 */
#include <functional>
#include <stdexcept>

#include "app/AutomationDriver.h"
#include "engine/io/Preferences.h"
#include "engine/platform/AppLifecycle.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexAppLogs.h"
#include "sdk/analytics/KorvexLevelLogs.h"
#include "sdk/analytics/KorvexLogCreator.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "sdk/kernel/SdkCommands.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

using engine::Preferences;

// The typed events with the pipeline open, as after the first successful remote fetch.
class TypedEventTest : public SdkTest {
protected:
    // The flag is set after the base set-up, so nothing done there can close the pipeline again.
    // With it open, Post sends at once, and these tests need neither a kernel nor a fetch.
    void SetUp() override {
        SdkTest::SetUp();
        KorvexAnalyticTracker::FirebaseReady = true;
    }
};

// One row of the event table. The log is built inside a callable, not stored ready-made, so it
// reads preferences and the connection type when its row runs and not when the table is built.
struct EventCase {
    const char* what;
    std::function<void()> post;
    const char* event;
    Params parameters;
};

// Leaves setUserProperty at its default, so a start made here does not touch the stored user level
// unless the test switches it on. An empty mode is left out of the sent event.
KorvexLogLevelStart Start(const char* level, const char* mode) {
    KorvexLogLevelStart log;
    log.level = level;
    log.mode = mode;
    return log;
}

// is_first_play is the opposite of success, so a mix-up of the two flags would show in the
// expected values: a win must give "true" then "false". The cause reaches the event only for a
// loss; score fields stay unset here so that rows can show them absent.
KorvexLogLevelEnd End(bool success, const char* cause = "") {
    KorvexLogLevelEnd log;
    log.level = "12";
    log.use_booster_count = 2;
    log.play_time = 95;
    log.move_count = 31;
    log.success = success;
    log.is_first_play = !success;
    log.lose_cause = cause;
    return log;
}

// Every event class: its name, and its parameters in order with their types; optional parameters
// present and absent. The cases run in order: the milestone value is once per installation.
TEST_F(TypedEventTest, EachEventSendsItsParametersInOrder) {
    // 0.25 has an exact binary form, so the stored float still equals the double 0.25 in the first
    // row. A value such as 0.1 would differ after widening.
    Preferences::SetFloat("kx_ltv_iaa", 0.25f);
    // These two values are for the row that posts KorvexLogLastScreenView, far down the table. No
    // row before it may overwrite them.
    Preferences::SetString("last_screen", "PopupShop");
    Preferences::SetString("last_screen_class", "Shop");
    // Do not reorder the first two rows. They post the same start of level 10, and the second
    // lacks kx_ltv_iaa just because the first has already set the marker for that level.
    const EventCase cases[] = {
        {"a milestone level in classic carries the lifetime value",
         [] { Start("10", "classic").Post(false); },
         "level_start",
         {{"level", "10"}, {"mode", "classic"}, {"kx_ltv_iaa", 0.25}, WIFI}},
        {"... the first time only",
         [] { Start("10", "classic").Post(false); },
         "level_start",
         {{"level", "10"}, {"mode", "classic"}, WIFI}},
        {"no milestone",
         [] { Start("11", "classic").Post(false); },
         "level_start",
         {{"level", "11"}, {"mode", "classic"}, WIFI}},
        {"a milestone in another mode",
         [] { Start("20", "hard").Post(false); },
         "level_start",
         {{"level", "20"}, {"mode", "hard"}, WIFI}},
        {"no mode, as the game sends it",
         [] { Start("4", "").Post(false); },
         "level_start",
         {{"level", "4"}, WIFI}},
        {"a win without a score",
         [] { End(true).Post(false); },
         "level_end",
         {{"level", "12"},
          {"use_booster_count", std::int64_t{2}},
          {"play_time", std::int64_t{95}},
          {"move_count", std::int64_t{31}},
          {"success", "true"},
          {"is_first_play", "false"},
          WIFI}},
        {"a loss with a mode and scores",
         [] {
             // Sets the optional fields that End leaves alone. They do not go to the end of the
             // event: mode follows level, and the two scores sit between move_count and success.
             auto log = End(false, "boom");
             log.mode = "classic";
             log.score = 120;
             log.highest_score = 300;
             log.Post(false);
         },
         "level_end",
         {{"level", "12"},
          {"mode", "classic"},
          {"use_booster_count", std::int64_t{2}},
          {"play_time", std::int64_t{95}},
          {"move_count", std::int64_t{31}},
          {"score", std::int64_t{120}},
          {"highest_score", std::int64_t{300}},
          {"success", "false"},
          {"is_first_play", "true"},
          {"lose_cause", "boom"},
          WIFI}},
        {"a loss names its cause even when empty",
         [] { End(false).Post(false); },
         "level_end",
         {{"level", "12"},
          {"use_booster_count", std::int64_t{2}},
          {"play_time", std::int64_t{95}},
          {"move_count", std::int64_t{31}},
          {"success", "false"},
          {"is_first_play", "true"},
          {"lose_cause", ""},
          WIFI}},
        {"level up",
         [] {
             KorvexLogLevelUp log;
             log.level = "3";
             log.character = "user";
             log.Post(false);
         },
         "level_up",
         {{"level", "3"}, {"character", "user"}, WIFI}},
        {"booster",
         [] {
             // The expected order is name before level, whatever order the fields are assigned in
             // here.
             KorvexLogUseBooster log;
             log.name = "undo";
             log.level = "5";
             log.Post(false);
         },
         "use_booster",
         {{"name", "undo"}, {"level", "5"}, WIFI}},
        {"score",
         [] {
             // The score is expected as a 64-bit integer. The type is part of the comparison, so a
             // score sent as a floating value would fail the row.
             KorvexLogPostScore log;
             log.score = 40;
             log.level = "5";
             log.mode = "classic";
             log.Post(false);
         },
         "post_score",
         {{"score", std::int64_t{40}}, {"level", "5"}, {"mode", "classic"}, WIFI}},
        {"time spent",
         [] {
             // Unlike play_time in level_end, this duration is expected as a floating value: 1500
             // goes in and 1500.0 comes out.
             KorvexLogSpentTime log;
             log.placement = "ingame";
             log.time_msec = 1500;
             log.Post(false);
         },
         "app_spent_time",
         {{"placement", "ingame"}, {"time_msec", 1500.0}, WIFI}},
        {"tutorial",
         [] {
             KorvexLogTutorialComplete log;
             log.placement = "tut_1";
             log.Post(false);
         },
         "tutorial_complete",
         {{"placement", "tut_1"}, WIFI}},
        {"a screen without a class",
         [] {
             // The unset screen class is dropped from the event. Saving is switched off because
             // the next row expects PopupShop from the preferences; with saving on, this row would
             // replace it with PopupWin.
             KorvexLogScreenView log;
             log.screen_name = "PopupWin";
             log.saveLastScreen = false;
             log.Post(false);
         },
         "screen_view",
         {{"screen_name", "PopupWin"}, WIFI}},
        {"the last screen from the preferences",
         [] { KorvexLogLastScreenView().Post(false); },
         "screen_view",
         {{"screen_name", "PopupShop"}, {"screen_class", "Shop"}, WIFI}},
        {"currency, every text present even when empty",
         [] {
             // item_type and item_id are deliberately not set. This event sends them as empty
             // strings, whereas screen_view drops an empty class, so the rule for empty text
             // differs from event to event.
             KorvexLogSpendVirtualCurrency log;
             log.virtual_currency_name = "coin";
             log.value = 50;
             log.placement = "PopupShop";
             log.Post(false);
         },
         "spend_virtual_currency",
         {{"virtual_currency_name", "coin"},
          {"value", 50.0},
          {"placement", "PopupShop"},
          {"item_type", ""},
          {"item_id", ""},
          WIFI}},
        {"cross promotion", [] { KorvexLogCrossPromotion().Post(false); }, "cross_pro", {WIFI}},
        {"an interstitial without a level",
         [] {
             // Built directly, the log has no level or mode and the event carries neither. The
             // factory's row below shows the same event with both filled in.
             KorvexLogShowInterstitial log;
             log.placement = "next_level";
             log.Post(false);
         },
         "show_interstitial",
         {{"placement", "next_level"}, WIFI}},
        {"a rewarded video with its extras after the reachability",
         [] {
             // The factory adds level 7 and mode "classic" from the preferences written after this
             // table. The empty third argument leaves no parameter behind, and the extra slot
             // comes after the connection type, not before it.
             KorvexLogCreator::CreateDefaultLogRewarded("booster_undo", "booster", "",
                                                        {LogParameter("slot", 2)})
                 .Post(false);
         },
         "video_rewarded",
         {{"placement", "booster_undo"},
          {"level", std::int64_t{7}},
          {"mode", "classic"},
          {"item_type", "booster"},
          WIFI,
          {"slot", std::int64_t{2}}}},
        {"the factory's interstitial",
         [] { KorvexLogCreator::CreateDefaultLogInterstitial(ParameterValue::ad_break).Post(false); },
         "show_interstitial",
         {{"placement", "ad_break"}, {"level", std::int64_t{7}}, {"mode", "classic"}, WIFI}},
        {"ad click",
         [] {
             // The format is set as an enumerator and sent as text. The row fixes that text, which
             // is what the receiving service sees.
             KorvexPaidAdClick log;
             log.ad_format = AdTypeLog::rewarded_video;
             log.ad_placement = "booster_undo";
             log.fb_instance_id = "abc";
             log.Post(false);
         },
         "paid_ad_click",
         {{"ad_format", "rewarded_video"},
          {"ad_placement", "booster_undo"},
          {"fb_instance_id", "abc"},
          WIFI}},
        {"rating",
         [] {
             // The sent text is not the enumerator's spelling: auto_ becomes "auto" and star_0
             // becomes "0_star". Renaming an enumerator must leave these strings as they are.
             KorvexLogShowRate log;
             log.open_by = ShowRateOpenBy::auto_;
             log.action = ShowRateAction::star_0;
             log.Post(false);
         },
         "show_rate",
         {{"open_by", "auto"}, {"action", "0_star"}, WIFI}},
        {"shortcut",
         [] {
             KorvexLogClickIconShortcut log;
             log.shortcut = "retry";
             log.Post(false);
         },
         "click_icon_shortcut",
         {{"shortcut", "retry"}, WIFI}},
    };
    // Written after the table but before the loop, which is early enough because the rows read
    // them only when called. The level starts above leave the user level alone, so the 7 is still
    // there when the factory rows run.
    Preferences::SetInt("user_property_level", 7);
    Preferences::SetString("user_property_mode", "classic");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so a count of one and index 0 refer to this row's event and not to
        // an earlier one.
        analytics->Events.clear();
        c.post();
        // An assertion that ends the test, because the next lines index the first event and would
        // read past an empty list if nothing had been sent.
        ASSERT_EQ(analytics->Events.size(), 1u);
        EXPECT_EQ(analytics->Events[0].Name, c.event);
        EXPECT_EQ(analytics->Events[0].Parameters, c.parameters);
    }
    EXPECT_TRUE(analytics->Attribution.empty());  // none of them asked for an attribution copy
    // Level 10 has used up its one chance. Level 20 was started in "hard", sent no lifetime value
    // and so left its marker unset; level 4 left none either.
    EXPECT_EQ(Preferences::GetInt("log_iaa_iap_level_10", 0), 1);
    EXPECT_EQ(Preferences::GetInt("log_iaa_iap_level_20", 0), 0);
    EXPECT_EQ(Preferences::GetInt("log_iaa_iap_level_4", 0), 0);
}

TEST_F(TypedEventTest, TheReachabilityIsSentAsTheConnectionType) {
    using R = engine::Device::Reachability;
    // Each connection state is paired with the text that should reach the service. WIFI, used
    // throughout the other tests, matches the last pair.
    const std::pair<R, const char*> cases[] = {
        {R::NotReachable, "none"}, {R::ViaCarrierData, "mobile"}, {R::ViaLocalAreaNetwork, "wifi"}};
    for (const auto& [reachability, text] : cases) {
        // The override comes before the post because the connection type is looked up when the
        // event is posted.
        engine::Device::OverrideReachability(reachability);
        KorvexLogCrossPromotion().Post(false);
        // This event has no parameters of its own, so the whole list can be compared with a single
        // entry. The list of events grows over the loop, hence back() and not index 0.
        EXPECT_EQ(analytics->Events.back().Parameters, (Params{{"network_connect_type", text}}));
    }
}

TEST_F(TypedEventTest, AScreenViewRemembersTheScreenAndALevelStartCanSetTheUserLevel) {
    // saveLastScreen is left at its default here, which does save. The table test has to switch it
    // off to avoid exactly this effect.
    KorvexLogScreenView screen;
    screen.screen_name = "PopupShop";
    screen.screen_class = "Shop";
    screen.Post(false);
    EXPECT_EQ(Preferences::GetString("last_screen"), "PopupShop");
    EXPECT_EQ(Preferences::GetString("last_screen_class"), "Shop");
    // The screen name goes to two places, the preferences and a user property. The preference is
    // what a later KorvexLogLastScreenView reads.
    EXPECT_EQ(analytics->UserProperty("last_screen"), "PopupShop");

    auto start = Start("23", "hard");
    // With this on, one post sends the event and also updates the user properties and the stored
    // level. The mode is treated differently: "hard" goes out as the property while the preference
    // holds "classic".
    start.setUserProperty = true;
    start.Post(false);
    EXPECT_EQ(analytics->UserProperty("level"), "23");
    EXPECT_EQ(analytics->UserProperty("mode"), "hard");
    EXPECT_EQ(Preferences::GetInt("user_property_level", 0), 23);
    EXPECT_EQ(Preferences::GetString("user_property_mode"), "classic");  // one mode for analytics

    // A level that is no number keeps the stored one and still sends the event.
    auto odd = Start("2b", "");
    // "2b" starts with a digit on purpose. A parser that stops at the first bad character would
    // accept it as 2 and overwrite the stored 23; the whole text has to be a number.
    odd.setUserProperty = true;
    odd.Post(false);
    EXPECT_EQ(Preferences::GetInt("user_property_level", 0), 23);
    // The error line quotes the rejected text, so the search includes the quotation marks.
    EXPECT_EQ(Errors("\"2b\""), 1);
    EXPECT_EQ(analytics->Events.back().Parameters, (Params{{"level", "2b"}, WIFI}));
}

TEST_F(TypedEventTest, AnAttributionCopyListsNumbersWithoutTextAndARepeatedKeyIsAProgrammingError) {
    auto log = End(true);
    // Passing true asks for the attribution copy next to the normal event.
    log.Post(true);
    ASSERT_EQ(analytics->Attribution.size(), 1u);
    EXPECT_EQ(analytics->Attribution[0].Name, "level_end");
    // Integer parameters keep their key but have no value in the copy, while text parameters, the
    // connection type among them, are carried whole. The copy keeps the name of the event.
    EXPECT_EQ(analytics->Attribution[0].Values, (AfValues{{"level", "12"},
                                                          {"use_booster_count", std::nullopt},
                                                          {"play_time", std::nullopt},
                                                          {"move_count", std::nullopt},
                                                          {"success", "true"},
                                                          {"is_first_play", "false"},
                                                          {"network_connect_type", "wifi"}}));
    KorvexLogClickShop shop;
    shop.action = "open";
    // The extra parameter repeats the key "action" that the log fills itself. Setting it is
    // accepted; the clash comes to light when Post gathers the parameters, so only Post stands
    // inside the check for the exception.
    shop.SetExtraParameter({Korvex::LogParameter("action", "again")});
    EXPECT_THROW(shop.Post(true), std::logic_error);
}

// ---- the not-ready queue ----------------------------------------------------------------------

class QueueTest : public SdkTest {
protected:
    // The boot scene's kernel; registration and the dependency answer come a second in.
    void Boot() { BuildKernelObject(); }
    // The action serves as a tag that tells one post from another, which lets a test read back
    // which posts arrived and in what order.
    static void PostShop(const char* action, bool logAf) {
        KorvexLogClickShop log;
        log.action = action;
        log.Post(logAf);
    }
    // Returns the tags in the order the service received them. Filtering by name keeps other
    // events out of the comparison.
    std::vector<std::string> ShopActions() const {
        std::vector<std::string> out;
        for (const auto* e : analytics->Named("click_shop"))
            out.push_back(std::get<std::string>(*e->Value("action")));
        return out;
    }
};

TEST_F(QueueTest, EventsBeforeTheFirstFetchWaitForTheOneFlushFiveSecondsAfterTheDependencyAnswer) {
    // Published before the boot so that the first fetch has something to succeed with; that
    // success opens the pipeline.
    client->Publish({});
    Boot();
    PostShop("first", false);
    PostShop("second", true);
    // Booting alone moves no time forward, so neither answer nor fetch has come and both posts are
    // held.
    EXPECT_EQ(KorvexTrackingHelper::NotReadyQueues.size(), 2u);
    harness->Seconds(1.2);  // answered, fetched: the pipeline is open
    ASSERT_TRUE(KorvexAnalyticTracker::FirebaseReady);
    PostShop("third", false);
    // An open pipeline does not drain the queue. The newer "third" overtakes the two older posts,
    // so arrival order can differ from posting order around start-up.
    EXPECT_EQ(ShopActions(), std::vector<std::string>{"third"});  // at once
    EXPECT_EQ(KorvexTrackingHelper::NotReadyQueues.size(), 2u);   // the queue waits for its flush

    // The answer comes at about 1 second and the flush 5 seconds later, at about 6. This step
    // reaches 1.2 + 4.7 = 5.9 seconds, just short of it.
    harness->Seconds(4.7);
    EXPECT_EQ(ShopActions(), std::vector<std::string>{"third"});
    // Now at 6.1 seconds, just past the flush. The two steps together pin the delay from both
    // sides, so a change to either delay in the code means recalculating them.
    harness->Seconds(0.2);
    EXPECT_EQ(ShopActions(), (std::vector<std::string>{"third", "first", "second"}));
    EXPECT_TRUE(KorvexTrackingHelper::NotReadyQueues.empty());
    // The one queued with an attribution copy gets it from the flush.
    auto copies = analytics->AttributionNamed("click_shop");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->Values, (AfValues{{"action", "second"}, {"network_connect_type", "wifi"}}));
}

TEST_F(QueueTest, AFlushBeforeTheFirstFetchLeavesTheQueueAndLaterEventsQueueBehindIt) {
    // Makes the first fetch fail, so the answer arrives but the pipeline stays closed when the
    // flush runs.
    client->FailNext();
    Boot();
    PostShop("before", false);
    // Seven seconds is past the flush at about six. A flush that finds the pipeline closed must
    // keep the entries, not discard them.
    harness->Seconds(7);  // answered at about a second; the flush found the pipeline closed
    EXPECT_FALSE(KorvexAnalyticTracker::FirebaseReady);
    PostShop("after", false);
    EXPECT_EQ(KorvexTrackingHelper::NotReadyQueues.size(), 2u);

    // A later fetch opens the pipeline: new events go out, the queue has had its one flush.
    harness->Seconds(300);
    // The failed fetch has to be followed by a good one before anything can be sent. The answer is
    // published first, then the app goes through a pause and resume, and two frames give the new
    // fetch time to finish.
    client->Publish({});
    engine::AppLifecycle::SetPaused(true);
    engine::AppLifecycle::SetPaused(false);
    harness->Frames(2);
    ASSERT_TRUE(KorvexAnalyticTracker::FirebaseReady);
    PostShop("open", false);
    // Ten seconds is twice the flush delay, so a second flush started by the late fetch would have
    // shown up. "before" and "after" stay in the queue.
    harness->Seconds(10);
    EXPECT_EQ(ShopActions(), std::vector<std::string>{"open"});
    EXPECT_EQ(KorvexTrackingHelper::NotReadyQueues.size(), 2u);
}

TEST_F(QueueTest, BeforeTheDependencyAnswerUntypedSendsAreDroppedWithALine) {
    // The kernel must exist before the controller can be resolved, but no time is run, so the
    // dependency answer is still outstanding.
    Boot();
    auto& firebase = Kernel::Resolve<FireBaseController>();
    firebase.LogEvent("early");
    firebase.SetUserProperty("early", "1");
    firebase.LogEvent("early_one", LogParameter("x", 1));  // this form drops without a line
    // Three calls are made and two lines are expected: the plain event and the user property share
    // one message.
    EXPECT_EQ(Errors("Firebase Not ready to log event"), 2);
    EXPECT_TRUE(analytics->Events.empty());
    EXPECT_TRUE(analytics->UserProperties.empty());
    // Goes just past the dependency answer, after which the same call that was dropped gets
    // through.
    harness->Seconds(1.1);
    firebase.LogEvent("late_one", LogParameter("x", 1));
    EXPECT_EQ(analytics->Events.back().Name, "late_one");
    // Just the caller's own parameter arrives. Untyped sends do not get the connection type that
    // the typed events add.
    EXPECT_EQ(analytics->Events.back().Parameters, (Params{{"x", std::int64_t{1}}}));
}

TEST_F(QueueTest, AnUnavailableServiceStillCountsAsInitialisedButStartsNoFetch) {
    // Has to be set before the boot, since the controller asks for the dependency status during
    // start-up.
    analytics->Dependency = DependencyStatus::UnavailableOther;
    Boot();
    PostShop("queued", false);
    // Eight seconds covers both the answer and the time at which the flush would run, so the
    // checks below see the settled state.
    harness->Seconds(8);
    EXPECT_EQ(Errors("Could not resolve all Fire base dependencies: UnavailableOther"), 1);
    // Initialised means that an answer came, not that the service can be used. Untyped sends
    // depend on this state, typed ones on FirebaseReady, which needs a successful fetch.
    EXPECT_TRUE(Kernel::Resolve<FireBaseController>().Initialized());
    EXPECT_EQ(client->Fetches(), 0);
    EXPECT_FALSE(analytics->CollectionEnabled);
    // Untyped sends pass; typed ones stay queued for the process.
    Kernel::Resolve<FireBaseController>().LogEvent("untyped");
    EXPECT_EQ(EventNamesBesideAds(), std::vector<std::string>{"untyped"});
    EXPECT_EQ(KorvexTrackingHelper::NotReadyQueues.size(), 1u);
}

TEST_F(QueueTest, TheAutomationCommandShowsThePipelineAndTheOutbox) {
    RegisterSdkCommands();
    // Both sides are parsed before comparing, so key order and spacing in the reply do not matter,
    // though an added or missing key does.
    auto send = [] { return Json::parse(Velloran::AutomationDriver::HandleLine(R"({"cmd":"analytics"})")); };
    // The first number appears in the reply as outbox and the second as uploaded. The third has no
    // key there.
    analytics->Stats = {7, 3, 0};
    client->Publish({});
    Boot();
    PostShop("queued", false);
    EXPECT_EQ(send(), Json::parse(R"({"ok":true,"ready":false,"queued":1,"outbox":7,"uploaded":3})"));
    // Past the flush at about six seconds, so the queue must be empty as well as the pipeline
    // open.
    harness->Seconds(7);
    auto after = send();
    EXPECT_EQ(after["ready"], true);
    EXPECT_EQ(after["queued"], 0);
}

// ---- ad revenue -------------------------------------------------------------------------------

struct NetworkCase {
    // The adapter name decides first; the platform matters only when no table entry matches.
    const char* adapter;
    AdsPlatform platform;
    const char* name;
};

TEST(NetworkName, TheLastDottedPieceIsMatchedInTableOrderElseThePlatformsOwn) {
    // Matching ignores case and looks inside the text after the last dot. "MaxFacebookAdapter"
    // contains both "max" and "facebook", and the earlier table entry wins. Reordering the table
    // can therefore change results without any entry being edited.
    const NetworkCase cases[] = {
        {"maxfacebook", AdsPlatform::googleadmob, "applovinmax"},  // "max" comes before "facebook"
        {"com.applovin.mediation.adapters.MaxFacebookAdapter", AdsPlatform::ironsource, "applovinmax"},
        {"com.google.ads.mediation.facebook.FacebookAdapter", AdsPlatform::googleadmob, "facebook"},
        {"GoogleAdManager", AdsPlatform::googleadmob, "googleadmanager"},
        {"GADMediationAdapterAppLovin", AdsPlatform::googleadmob, "applovinmax"},  // anywhere in the piece
        {"com.google.android.gms.ads.mediation.GoogleMobileAds", AdsPlatform::ironsource, "admob"},
        {"MetaAudienceNetwork", AdsPlatform::applovinmax, "facebook"},
        {"io.MTGAdapter", AdsPlatform::applovinmax, "mintegral"},
        {"com.unity3d.ads.UnityAds", AdsPlatform::googleadmob, "unity"},
        {"Yandex", AdsPlatform::googleadmob, "yandex"},
        {"facebook.Unknown", AdsPlatform::ironsource, "ironsource"},  // only the last piece counts
        {"", AdsPlatform::googleadmob, "admob"},
        {"", AdsPlatform::ironsource, "ironsource"},
        {"", AdsPlatform::applovinmax, "applovinmax"},
        {"SomethingNew", AdsPlatform::googleadmob, "admob"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KorvexTrackingHelper::GetNetworkName(c.adapter, c.platform), c.name) << c.adapter;
    // An empty adapter matches nothing, which forces the fallback to the platform, and 7 has no
    // name there. It must throw, not report a made-up network.
    EXPECT_THROW(KorvexTrackingHelper::GetNetworkName("", static_cast<AdsPlatform>(7)), std::logic_error);
}

TEST_F(TypedEventTest, RevenueGoesToBothServicesAndGrowsTheLifetimeValueBeyondATenThousandth) {
    // 0.0025 is above the 0.0001 limit, so this one call should produce the event, the attribution
    // record and the growth of the lifetime value.
    KorvexAnalyticTracker::LogRevenue(AdsPlatform::googleadmob, "com.google.ads.AdMobAdapter", 0.0025,
                                      "estimated", AdTypeLog::interstitial, "fid-1", "next_level", "USD");
    ASSERT_EQ(analytics->Events.size(), 1u);
    EXPECT_EQ(analytics->Events[0].Name, "paid_ad_impression");
    // The two amounts have different precision. valuemicros is computed from the double and comes
    // to about 2500, while value has passed through a float, so comparing it with a plain 0.0025
    // would fail.
    EXPECT_EQ(analytics->Events[0].Parameters, (Params{{"valuemicros", 0.0025 * 1000000.0},
                                                       {"value", static_cast<double>(0.0025f)},
                                                       {"currency", "USD"},
                                                       {"precision", "estimated"},
                                                       {"ad_format", "interstitial"},
                                                       {"fb_instance_id", "fid-1"},
                                                       {"ad_placement", "next_level"},
                                                       {"ad_source", "admob"},
                                                       {"ad_platform", "googleadmob"}}));
    ASSERT_EQ(analytics->Revenues.size(), 1u);
    const auto& revenue = analytics->Revenues[0];
    EXPECT_EQ(revenue.Network, "admob");
    EXPECT_EQ(revenue.Mediation, MediationNetwork::GoogleAdMob);
    // The attribution service gets the full double, not the value shortened to a float.
    EXPECT_DOUBLE_EQ(revenue.Amount, 0.0025);
    EXPECT_EQ(revenue.Currency, "USD");
    // Two facts fill four keys: the ad format is both ad_type and ad_unit, and the placement is
    // both placement and segment.
    EXPECT_EQ(revenue.Extra, (std::map<std::string, std::string>{{"af_quantity", "1"},
                                                                 {"ad_type", "interstitial"},
                                                                 {"ad_unit", "interstitial"},
                                                                 {"placement", "next_level"},
                                                                 {"segment", "next_level"}}));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("kx_ltv_iaa", 0), 0.0025f);
    EXPECT_EQ(analytics->UserProperty("kx_ltv_iaa"), "0.0025");

    // Below the threshold: nothing stored, nothing reported; not ready: attribution only.
    analytics->Clear();
    // The amount 0.00005 is half the limit, so the stored total must stay at 0.0025. The
    // attribution record still arrives, as it depends on neither the flag nor the limit.
    KorvexAnalyticTracker::FirebaseReady = false;
    KorvexAnalyticTracker::LogRevenue(AdsPlatform::ironsource, "", 0.00005, "exact", AdTypeLog::banner, "",
                                      "home", "USD");
    EXPECT_TRUE(analytics->Events.empty());
    EXPECT_EQ(analytics->Revenues.size(), 1u);
    EXPECT_EQ(analytics->Revenues[0].Network, "ironsource");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("kx_ltv_iaa", 0), 0.0025f);
    EXPECT_TRUE(analytics->UserProperties.empty());

    // 0.0002 is above the limit, so the total becomes 0.0025 + 0.0002 = 0.0027. The flag is still
    // false, which shows that the user property is updated without waiting for it.
    KorvexAnalyticTracker::LogRevenue(AdsPlatform::applovinmax, "", 0.0002, "exact", AdTypeLog::banner, "",
                                      "home", "USD");
    // The expected text is made from the stored float because the sum may differ from 0.0027 in
    // its last digits, and those would appear in the text.
    float grown = Preferences::GetFloat("kx_ltv_iaa", 0);
    EXPECT_FLOAT_EQ(grown, 0.0027f);
    EXPECT_EQ(analytics->UserProperty("kx_ltv_iaa"), fmt::format("{}", grown));  // as stored
    EXPECT_THROW(KorvexAnalyticTracker::LogRevenue(static_cast<AdsPlatform>(9), "", 1, "", AdTypeLog::banner,
                                                   "", "", "USD"),
                 std::logic_error);
}

}  // namespace
}  // namespace sdk_test
