/*
 * Runs remote configuration from start-up to read, on a client whose answers each test sets up
 * first. A test stages an answer with Publish or FailNext, starts the kernel, lets harness time
 * pass, and then checks what the readers return, what was stored and what was reported. A read can
 * be served by the client's active values, by a mirror in Preferences under a "remote_value_"
 * prefix, or by a registered default, and much of the code pins down which one wins. Preferences
 * outlast Relaunch, which is how a later run is played. An answer has to be staged before the
 * frames or the pause that start the fetch.
 */
#include <cmath>

#include "app/AutomationDriver.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "sdk/kernel/SdkCommands.h"
#include "sdk/remote_config/PlayerPrefs.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

using engine::Preferences;

// The text form of the key, used for publishing and for matching reports; the reads use the
// RemoteConfigKey constant, so both must name the same entry.
constexpr const char* BY_LEVEL_GAP = "by_level_condition_interstitial_time_gap";

class RemoteConfigTest : public SdkTest {
protected:
    // The boot scene's kernel, run until registration and the first fetch have answered.
    void Launch() {
        // Building the object does not fetch yet; the work happens in the frames that follow.
        // Tests that need the state before the fetch call BuildKernelObject themselves and step
        // the harness later.
        BuildKernelObject();
        harness->Seconds(1.2);
    }
    // Needs a kernel built in the current run, because the controller is reached through the
    // registered FireBaseController. Resolve it again after a Relaunch instead of keeping the
    // reference.
    RemoteConfigController& Controller() {
        return *Kernel::Resolve<FireBaseController>().remoteConfigController.Get();
    }
    // Reads through the helper, so the result has passed the whole choice between active value,
    // mirror and default; RemoteConfigController::GetValue shows the client's side alone.
    static std::int64_t ShowRateAt() {
        return RemoteConfigHelper::GetValueInt(std::string_view("show_rate_at_level"));
    }
    // A trip to the background and back, as the platform reports it.
    static void Background() {
        // No frame runs between the two calls. A due fetch starts within them, but its answer
        // needs later frames, so callers step the harness before they check values.
        engine::AppLifecycle::SetPaused(true);
        engine::AppLifecycle::SetPaused(false);
    }
};

TEST_F(RemoteConfigTest, BeforeTheFirstFetchReadsTakeTheMirroredValueElseTheDefault) {
    BuildKernelObject();
    EXPECT_EQ(ShowRateAt(), 21);  // the registered default
    EXPECT_DOUBLE_EQ(RemoteConfigHelper::GetValueDouble(std::string_view("delay_after_ads_to_action")), 0.5);
    // Writes the mirror by hand, as an earlier run would have left it. It beats the default of 21,
    // yet the two checks below show that a mirrored value does not count as a remote one.
    Preferences::SetInt("remote_value_show_rate_at_level", 30);
    EXPECT_EQ(ShowRateAt(), 30);
    EXPECT_FALSE(RemoteConfigController::RemoteHasValue(std::string_view("show_rate_at_level")));
    EXPECT_FALSE(RemoteConfigHelper::HasKey("show_rate_at_level"));

    // A key nobody registered: empty, zero or false, after a line that names it.
    EXPECT_EQ(RemoteConfigHelper::GetValueString(std::string_view("no_such_key")), "");
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(std::string_view("no_such_key")), 0);
    // Two reads give two lines: a missing key is reported on each read, unlike a value of the
    // wrong type, which is reported once.
    EXPECT_EQ(Lines("not found remote config no_such_key"), 2);
}

TEST_F(RemoteConfigTest, AFetchMakesItsValuesTheReadsAndMirrorsThemForLaterRuns) {
    int initialized = 0;
    // Adding the bool counts only the raises that carry true. The subscription is made before
    // Launch because the raise happens during it.
    auto sub = SharedRemoteConfigController::OnInitialized().Add([&](bool finish) { initialized += finish; });
    client->Publish({{"show_rate_at_level", "25"}, {"mediation_platform", "iron_source"}});
    Launch();
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetched);
    EXPECT_TRUE(FireBaseController::FireBaseRemoteReady);
    EXPECT_EQ(ShowRateAt(), 25);
    EXPECT_EQ(RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform), "iron_source");
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 30);  // not published
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(Preferences::GetInt("remote_value_show_rate_at_level", 0), 25);
    EXPECT_EQ(Preferences::GetString("remote_value_mediation_platform", ""), "iron_source");
    // The client was handed every registered default.
    EXPECT_EQ(std::get<std::int64_t>(client->CurrentDefaults().at("interstitial_time_gap")), 30);
    EXPECT_EQ(std::get<double>(client->CurrentDefaults().at("delay_after_ads_to_action")), 0.5);

    // Drain has to come before the loop, which reads the events it collects.
    Drain();
    int remoteEvents = 0;
    for (auto& e : events)
        if (e["kind"] == "remote") {
            ++remoteEvents;
            EXPECT_EQ(e["status"], "Fetched");
            // Counts the two published values; the registered defaults are not included.
            EXPECT_EQ(e["keys"], 2);
        }
    EXPECT_EQ(remoteEvents, 1);
    ASSERT_FALSE(analytics->Attribution.empty());
    EXPECT_EQ(analytics->Attribution.at(0).Name, "LaunchApp");

    // An offline launch reads what the last successful fetch mirrored.
    Relaunch();
    // Launch is not called in this second run, so the 25 can only come from the mirror in
    // Preferences.
    client->FailNext();
    EXPECT_EQ(ShowRateAt(), 25);
}

// Three candidates differ here so that the winner is clear: the client still holds 40, the mirror
// holds 25 and the default is 21. After the failed fetch the helper returns 25, although
// RemoteHasValue is true and the controller's own read gives 40.
TEST_F(RemoteConfigTest, AfterAFailedFetchTheMirroredValueWinsOverTheClientsActiveOne) {
    client->Publish({{"show_rate_at_level", "25"}});
    Launch();
    // Later in the run a re-fetch activates new values; only the run's first fetch mirrors.
    harness->Seconds(300);
    // Staged before Background, since the fetch starts inside that call.
    client->Publish({{"show_rate_at_level", "40"}});
    Background();
    harness->Frames(2);
    EXPECT_EQ(ShowRateAt(), 40);
    EXPECT_EQ(Preferences::GetInt("remote_value_show_rate_at_level", 0), 25);

    Relaunch();
    client->FailNext();
    Launch();
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail);
    EXPECT_TRUE(RemoteConfigController::RemoteHasValue(std::string_view("show_rate_at_level")));
    EXPECT_EQ(RemoteConfigController::GetValue(std::string_view("show_rate_at_level")).Text, "40");
    EXPECT_EQ(ShowRateAt(), 25);
    EXPECT_FALSE(FireBaseController::FireBaseRemoteReady);
    EXPECT_GE(Errors("Remote configuration could not be fetched"), 1);
}

TEST_F(RemoteConfigTest, WithoutNetworkTheFirstCompletionStillRaisesReady) {
    client->FailNext();
    Launch();
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail);
    // Nothing was mirrored by an earlier run, so the failed fetch leaves only the registered
    // default.
    EXPECT_EQ(ShowRateAt(), 21);
    EXPECT_EQ(Lines("FireBaseController initialized"), 1);
    // The analytics start's events, then the first completion's.
    EXPECT_EQ(EventNamesBesideAds(),
              (std::vector<std::string>{"app_loading", "my_first_open", "app_loading"}));
    ASSERT_EQ(analytics->Attribution.size(), 1u);
    EXPECT_EQ(analytics->Attribution[0].Name, "LaunchApp");
    EXPECT_TRUE(analytics->UserProperties.empty());  // remote values never became active
}

TEST_F(RemoteConfigTest, ARemoteValueOfTheWrongTypeFallsBackWithOneLineNamingTheKey) {
    client->Publish({{"show_rate_at_level", "lots"}, {"load_native_ads", "maybe"}});
    Launch();
    EXPECT_EQ(ShowRateAt(), 21);
    // The repeated read is deliberate: both return the default, and the error count of one below
    // shows that the second read stays silent.
    EXPECT_EQ(ShowRateAt(), 21);
    EXPECT_FALSE(RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::load_native_ads));
    EXPECT_EQ(Errors("\"show_rate_at_level\": \"lots\" is not an integer"), 1);
    EXPECT_EQ(Errors("\"load_native_ads\""), 1);
    EXPECT_FALSE(Preferences::HasKey("remote_value_show_rate_at_level"));  // nothing half-stored
}

TEST_F(RemoteConfigTest, TheFloatWrapperKeepsItsStoredValueWithinAThousandth) {
    struct Case {
        const char* remote;
        float stored;
    } cases[] = {{"0.5005", 0.5f}, {"0.502", 0.502f}, {"0.4985", 0.4985f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        Relaunch();
        // The wrapper stores under the bare key, without the prefix of the mirror, so this seeds
        // the wrapper's own value.
        Preferences::SetFloat("delay_after_ads_to_action", 0.5f);
        client->Publish({{"delay_after_ads_to_action", c.remote}});
        Launch();
        PlayerPrefRemoteFloat wrapper("delay_after_ads_to_action", 0.5f);
        EXPECT_FLOAT_EQ(wrapper.Value(), c.stored);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("delay_after_ads_to_action", 0), c.stored);
    }
}

TEST_F(RemoteConfigTest, TheRemoteWrappersFollowTheFetchAndKeepTheirValueOffline) {
    // The wrapper's default of 45 differs on purpose from the registered 30, so the first check
    // proves that the wrapper does not fall through to the registered default before a fetch.
    PlayerPrefRemoteInt gap(RemoteConfigKey::interstitial_time_gap, 45);
    PlayerPrefRemoteBool native(RemoteConfigKey::load_native_ads, true);
    PlayerPrefRemoteString network(RemoteConfigKey::mediation_platform, "admob");
    PlayerPrefRemoteArrayInt levels("reward_levels", {3, 5});
    EXPECT_EQ(gap.Value(), 45);  // nothing stored, no fetch: the wrapper's own default
    EXPECT_TRUE(native.Value());
    EXPECT_EQ(levels.Value(), (std::vector<int>{3, 5}));

    client->Publish({{"interstitial_time_gap", "20"},
                     {"load_native_ads", "false"},
                     {"mediation_platform", ""},
                     {"reward_levels", "4,8,15"}});
    Launch();
    EXPECT_EQ(gap.Value(), 20);
    EXPECT_FALSE(native.Value());
    EXPECT_EQ(network.DefaultValueWhenEmpty(), "admob");  // the client's value is the registered default
    EXPECT_EQ(levels.Value(), (std::vector<int>{4, 8, 15}));

    Relaunch();
    // The wrappers are the same objects as before, and no Launch follows, so the values below come
    // from what they stored after the fetch.
    client->FailNext();
    EXPECT_EQ(gap.Value(), 20);
    EXPECT_FALSE(native.Value());
    EXPECT_EQ(levels.Value(), (std::vector<int>{4, 8, 15}));

    // One bad item rejects the whole list: the read gives the constructor's {3, 5}, not a partial
    // {4}.
    Preferences::SetString("reward_levels", "4,x");
    EXPECT_EQ(levels.Value(), (std::vector<int>{3, 5}));
    EXPECT_EQ(Errors("\"reward_levels\": \"4,x\" is not a list of integers"), 1);
}

TEST_F(RemoteConfigTest, ValuesByLevelFollowTheThresholds) {
    // The entry with the highest key not above the level applies. Level 19 is past 5 but short of
    // 20 and gives 30, level 20 gives 45, and level 4 is below the first key, so the caller's 60
    // is returned.
    const char* example = R"({"data":[{"key":5,"value":30},{"key":20,"value":45}]})";
    struct Case {
        const char* document;
        int level;
        int expected;
    } cases[] = {
        {example, 4, 60},
        {example, 5, 30},
        {example, 19, 30},
        {example, 20, 45},
        {example, 999, 45},
        {R"({"data":[]})", 10, 60},
        {R"({"data":[{"key":50,"value":1}]})", 10, 60},
        {"", 10, 60},
        {"{not json", 10, 60},
        {R"({"data":[{"key":"5","value":1}]})", 10, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " at " + std::to_string(c.level));
        Relaunch();
        // Before any fetch the collections are not built: the caller's default.
        BuildKernelObject();
        EXPECT_EQ(Controller().GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                               c.level, 60),
                  60);
        // Publishing after the kernel was built is still in time, because no frame has run and the
        // fetch has not started.
        client->Publish({{BY_LEVEL_GAP, c.document}});
        harness->Seconds(1.2);
        EXPECT_EQ(Controller().GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                               c.level, 60),
                  c.expected);
    }
    // Errors and crash records add up across the relaunches, so these totals cover all ten cases:
    // two documents are reported, once each in both places.
    EXPECT_EQ(Errors("by-level collection \"by_level_condition_interstitial_time_gap\""), 2);
    ASSERT_EQ(analytics->Crashes.size(), 2u);
    for (const auto& crash : analytics->Crashes)
        EXPECT_NE(crash.find(BY_LEVEL_GAP), std::string::npos) << crash;

    // The level-less reads take the stored user level; text collections work the same way.
    Relaunch();
    // Level 7 lies past key 5 of the first collection and key 6 of the second, so neither read
    // falls back to its default.
    Preferences::SetInt("user_property_level", 7);
    client->Publish(
        {{BY_LEVEL_GAP, example},
         {"by_level_condition_admob_banner_id", R"({"data":[{"key":6,"value":"late-banner"}]})"}});
    Launch();
    EXPECT_EQ(Controller().GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap, 60),
              30);
    EXPECT_EQ(
        Controller().GetValueByLevel(RemoteConfigKey::by_level_condition_admob_banner_id, std::string("b")),
        "late-banner");
}

// One trip gives at most one fetch, however long the gap. The trip at 599 is 299 seconds after the
// fetch at 300 and does nothing, the one at 600 fetches, and the 900 seconds up to 1500 add one
// fetch, not three.
TEST_F(RemoteConfigTest, GoingToTheBackgroundRefetchesOncePerFiveMinuteWindow) {
    client->Publish({});
    Launch();
    ASSERT_EQ(client->Fetches(), 1);
    struct Step {
        double at;  // seconds of real time since start-up
        int fetches;
    } steps[] = {{200, 1}, {299, 1}, {300, 2}, {450, 2}, {599, 2}, {600, 3}, {1500, 4}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // A hair past the mark: frame times add up to a little less than the whole second.
        harness->Seconds(s.at + 0.01 - engine::Time::RealtimeSinceStartup());
        client->Publish({});
        Background();
        harness->Frames(1);
        EXPECT_EQ(client->Fetches(), s.fetches);
    }
    // Focus alone is no trip to the background.
    harness->Seconds(1800 - engine::Time::RealtimeSinceStartup());
    engine::AppLifecycle::SetFocused(false);
    engine::AppLifecycle::SetFocused(true);
    EXPECT_EQ(client->Fetches(), 4);
}

TEST_F(RemoteConfigTest, WhileValuesWereNeverActiveARefetchCountsAsAFirstFetch) {
    client->FailNext();
    Launch();
    harness->Seconds(300);
    Background();
    // Checked before any frame runs, because the answer arrives in the next ones and would replace
    // Fetching.
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetching);
    harness->Frames(2);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail);
}

TEST_F(RemoteConfigTest, TwoDefaultsWithOneKeyStopRemoteConfigurationStartUp) {
    auto* kernel = BuildKernelObject();
    (void)kernel;
    // The key is already registered with 21. The duplicate is added between building the kernel
    // and the first frame, as the check runs during start-up.
    Controller().defaults.defaultConfigs2.emplace_back("show_rate_at_level", 9);
    harness->Seconds(3);
    EXPECT_EQ(Errors("duplicate key show_rate_at_level"), 1);
    EXPECT_EQ(client->Fetches(), 0);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::NotStarted);
    EXPECT_EQ(ShowRateAt(), 21);  // reads keep working on the defaults
}

TEST_F(RemoteConfigTest, TheFirstInstallationSendsTheDeviceUserPropertiesOnce) {
    // Set before Launch, which sends the properties. The 3800 is reported as "3": the fraction is
    // cut off, not rounded to 4.
    engine::Device::OverrideSystemMemorySize(3800);
    client->Publish({});
    Launch();
    EXPECT_EQ(analytics->UserProperties, (std::vector<std::pair<std::string, std::string>>{
                                             {"system_memory", "3"}, {"device_segment", "mid_range_low"}}));

    Relaunch();
    // Drops what the first run sent, so the empty list below speaks for the second run alone.
    analytics->Clear();
    client->Publish({});
    Launch();
    EXPECT_TRUE(analytics->UserProperties.empty());
    // Rules out the other cause of an empty list: a failed fetch sends no user properties either.
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetched);
}

TEST_F(RemoteConfigTest, AStoredTextSurvivesItsWrapper) {
    Preferences::SetString("game_setting", R"({"lives":5})");
    // The empty default does not overwrite the stored text; a default is returned only while the
    // key is missing, as with fresh_key below.
    PlayerPrefString cache("game_setting", "");
    EXPECT_TRUE(cache.Exist());
    EXPECT_EQ(cache.Value(), R"({"lives":5})");
    PlayerPrefString fresh("fresh_key", "start");
    EXPECT_EQ(fresh.Value(), "start");
    fresh.Clear();
    EXPECT_FALSE(fresh.Exist());
}

TEST_F(RemoteConfigTest, TheAutomationCommandsShowTheRemoteStateAndDriveThePause) {
    RegisterSdkCommands();
    auto send = [](const std::string& line) {
        return Json::parse(Velloran::AutomationDriver::HandleLine(line));
    };
    client->Publish({{"show_rate_at_level", "25"}});
    Launch();

    auto remote = send(R"({"cmd":"remote"})");
    EXPECT_EQ(remote["status"], "Fetched");
    EXPECT_EQ(remote["ready"], true);
    // Remote values are listed as the raw published text and hold only published keys, while the
    // defaults keep their number types.
    EXPECT_EQ(remote["values"], Json({{"show_rate_at_level", "25"}}));
    EXPECT_EQ(remote["defaults"]["show_rate_at_level"], 21);
    EXPECT_EQ(remote["defaults"]["delay_after_ads_to_action"], 0.5);

    EXPECT_EQ(send(R"({"cmd":"remote_get","key":"show_rate_at_level","as":"int"})")["value"], 25);
    EXPECT_EQ(send(R"({"cmd":"remote_get","key":"show_rate_at_level","as":"string"})")["value"], "25");
    EXPECT_EQ(send(R"({"cmd":"remote_get","key":"load_native_ads","as":"bool"})")["value"], false);
    EXPECT_FALSE(send(R"({"cmd":"remote_get","key":"x","as":"float"})")["ok"].get<bool>());

    auto kernel = send(R"({"cmd":"kernel"})");
    EXPECT_EQ(kernel["ready"], true);
    EXPECT_EQ(kernel["loaded"], true);
    ASSERT_EQ(kernel["services"].size(), 4u);
    EXPECT_EQ(kernel["services"][0], Json({{"type", "FireBaseController"}, {"initialized", true}}));

    // Opens the five-minute window, so that the pause and resume sent by command cause the second
    // fetch.
    harness->Seconds(300);
    client->Publish({});
    EXPECT_EQ(send(R"({"cmd":"app","pause":true})")["paused"], true);
    EXPECT_EQ(send(R"({"cmd":"app","pause":false})")["paused"], false);
    EXPECT_EQ(client->Fetches(), 2);
    EXPECT_EQ(send(R"({"cmd":"app","focus":false})")["focused"], false);
    // The command wants exactly one of pause and focus, as a boolean. The three lines have
    // neither, a number, and both.
    for (const char* bad :
         {R"({"cmd":"app"})", R"({"cmd":"app","pause":1})", R"({"cmd":"app","pause":true,"focus":true})"})
        EXPECT_FALSE(send(bad)["ok"].get<bool>()) << bad;
}

}  // namespace
}  // namespace sdk_test
