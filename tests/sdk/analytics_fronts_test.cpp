/*
 * Drives the analytics, attribution and social controllers, plus the game's own initialiser and
 * utilities, against the fixture's recording client and checks what reaches it, in which order and
 * at what time. Most tests set the client's answers first, start the controllers, let harness time
 * pass and then compare the recorded calls with an exact list. A relaunch starts a new launch
 * while stored preferences stay, which is how the once-per-installation rules are tested. Time
 * checks come in pairs, one just before and one just after the moment an effect is due.
 */
#include <regex>

#include "engine/core/DateSource.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FacebookController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexFirebaseController.h"
#include "sdk/analytics/KorvexUtils.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"
#include "tests/sdk/SdkFixture.h"

namespace sdk_test {
namespace {

using engine::Preferences;

class FrontsTest : public SdkTest {
protected:
    // The boot scene's kernel with a fetch that succeeds; the services register a second in.
    void Boot() {
        // An empty publish is enough: the tests built on this need the fetch to complete, not to
        // bring values.
        client->Publish({});
        BuildKernelObject();
    }
};

TEST_F(FrontsTest, AnalyticsStartsWhenTheServiceIsAvailableAndOpensOnlyOncePerInstallation) {
    Boot();
    // Services register about one second into the run, so 1.2 s covers registration and leaves a
    // few frames for the client's answers.
    harness->Seconds(1.2);
    EXPECT_TRUE(analytics->CollectionEnabled);
    // Analytics' own start, then remote configuration's first completion.
    EXPECT_EQ(EventNamesBesideAds(),
              (std::vector<std::string>{"app_loading", "my_first_open", "app_loading"}));
    EXPECT_EQ(Kernel::Resolve<FireBaseController>().FirebaseInstanceId, "test-installation-id");
    EXPECT_EQ(Lines("Installations test-installation-id"), 1);

    // Stored preferences outlive the relaunch, so the second launch sends no "my_first_open".
    // Clearing the record keeps the first launch's events out of the comparison, and resetting the
    // id makes the client's lookup fail this time.
    Relaunch();
    analytics->Clear();
    analytics->InstallationId.reset();
    Boot();
    harness->Seconds(1.2);
    EXPECT_EQ(EventNamesBesideAds(), (std::vector<std::string>{"app_loading", "app_loading"}));
    // A failed id lookup costs one error line and leaves the id empty. The start-up events above
    // still go out, so analytics does not depend on having the id.
    EXPECT_EQ(Errors("Installations encounted an error."), 1);
    EXPECT_EQ(Kernel::Resolve<FireBaseController>().FirebaseInstanceId, "");
}

TEST_F(FrontsTest, TheDeveloperHookMayRewriteAdParameters) {
    // The hook needs no kernel and no start, so the controller is created on its own and called
    // directly.
    auto& firebase = *engine::GameObject::Create("FireBaseController")->AddComponent<FireBaseController>();
    LogParameters given{LogParameter("placement", "home")};
    // With no hook set, the list comes back with its single entry.
    EXPECT_EQ(firebase.GetAdmobParameter(1, given, AdTypeLog::banner).size(), 1u);
    // The list is taken by value, so the hook appends to its own copy and `given` still holds one
    // entry afterwards.
    firebase.customTrackingScript = [](int step, LogParameters p, AdTypeLog type) {
        p.emplace_back("step", step);
        p.emplace_back("type", std::string(ToString(type)));
        return p;
    };
    // Step 2 and app_open pass through to the hook. One given entry plus its two additions makes
    // three, in the order they were added, and the int arrives at the client as a 64-bit integer.
    auto rewritten = firebase.GetAdmobParameter(2, given, AdTypeLog::app_open);
    EXPECT_EQ(ClientParams(rewritten),
              (Params{{"placement", "home"}, {"step", std::int64_t{2}}, {"type", "app_open"}}));
}

TEST_F(FrontsTest, AttributionStartsWithTheCustomerUserIdAndHandsItToAnalyticsOnceReady) {
    Boot();
    auto& appsFlyer = Kernel::Resolve<AppFlyerController>();
    // The key has spaces at both ends and a space and a tab inside. The Init call expected below
    // holds none of them, so whitespace is removed throughout and not just trimmed at the ends.
    appsFlyer.devKey = " Vq7c K2mZ\tp9Lw ";
    // Not forced ready by the scene, so its own report shows.
    appsFlyer.forceInitialized = false;
    appsFlyer.ForceInit();
    harness->Seconds(1.1);
    std::string id = Preferences::GetString("CustomerUserId");
    // The id is ten or more digits, a hyphen and exactly 24 letters or digits. It is random in
    // part, so the test checks its shape and reuses the stored value for the exact comparisons.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9]{10,}-[A-Za-z0-9]{24}"))) << id;
    // The order is part of the contract: the customer id is set before Init and Start, so it is in
    // place when attribution begins, and ad revenue starts last.
    EXPECT_EQ(analytics->AttributionCalls,
              (std::vector<std::string>{"SetCustomerUserId " + id, "SetDebug 0",
                                        "Init Vq7cK2mZp9Lw com.korvex.velloran", "Start", "StartAdRevenue"}));
    // Readiness falls between two samples: 1.1 + 1.8 = 2.9 s is still too early, and 0.2 s later,
    // at 3.1 s, the controller reports itself initialised.
    harness->Seconds(1.8);  // 2.9 s
    EXPECT_FALSE(appsFlyer.Initialized());
    harness->Seconds(0.2);
    EXPECT_TRUE(appsFlyer.Initialized());

    // The pipeline opened at about 1.05 s; three seconds later the id is the user's.
    harness->Seconds(0.9);  // 4.0 s
    EXPECT_TRUE(analytics->UserIds.empty());
    // 1.05 + 3 = 4.05 s lies between the samples at 4.0 s and 4.2 s. The same id then goes to
    // analytics and to crash reporting, once each.
    harness->Seconds(0.2);
    EXPECT_EQ(analytics->UserIds, std::vector<std::string>{id});
    EXPECT_EQ(analytics->CrashUserIds, std::vector<std::string>{id});

    // The id is read back from preferences. A new one on each launch would make one installation
    // look like several users.
    Relaunch();
    analytics->Clear();
    Boot();
    harness->Seconds(1.1);
    EXPECT_EQ(analytics->AttributionCalls.at(0), "SetCustomerUserId " + id);  // kept
}

TEST(ConversionData, EntriesAreOrderedByTheirValuesPriorityStablyAndCappedAtTwentyFive) {
    // A value of 101 characters takes its entry "e" out of the result, as does the null of "d".
    // Eight of the ten entries remain.
    std::string longText(101, 'x');
    std::string json = R"({"a":"clickid","b":"af_sub1","c":"organic","d":null,"e":")" + longText +
                       R"(","f":3,"g":"af_status","h":"is_incentivized","i":"http_referrer ","j":true})";
    auto got = AppFlyerController::ConversionParameters(json);
    ASSERT_TRUE(got);
    // Priority 0 comes first (c, f, g, j), then 1 (b, h), then 2 (a, i), and entries of equal
    // priority keep their order from the text. Numbers and booleans arrive as text, and the
    // trailing space of "http_referrer " is kept.
    EXPECT_EQ(ClientParams(*got), (Params{{"c", "organic"},
                                          {"f", "3"},
                                          {"g", "af_status"},
                                          {"j", "true"},
                                          {"b", "af_sub1"},
                                          {"h", "is_incentivized"},
                                          {"a", "clickid"},
                                          {"i", "http_referrer "}}));
    // The priority comes from the value, not the key.
    EXPECT_EQ(AppFlyerController::ConversionPriority("clickid"), 2);
    EXPECT_EQ(AppFlyerController::ConversionPriority("af_r_anything"), 1);
    EXPECT_EQ(AppFlyerController::ConversionPriority("click_time"), 0);

    // There are 31 entries: "first" with a late priority, then k0 to k29 with priority 0.
    std::string many = R"({"first":"match_type")";
    for (int i = 0; i < 30; ++i) many += ",\"k" + std::to_string(i) + "\":\"v\"";
    many += "}";
    auto capped = AppFlyerController::ConversionParameters(many);
    ASSERT_TRUE(capped);
    // Sorting happens before the cap. Cutting first would have kept "first" and ended the list at
    // k23; sorting first moves it behind k29, so the cap keeps k0 to k24.
    ASSERT_EQ(capped->size(), 25u);
    EXPECT_EQ(capped->front().stringKey, "k0");
    EXPECT_EQ(capped->back().stringKey, "k24");  // the late-priority entry fell off the end

    // An array, broken JSON, empty text and a bare JSON string all give no result at all, which
    // callers can tell apart from an empty list.
    for (const char* bad : {"[1,2]", "{not json", "", "\"text\""})
        EXPECT_FALSE(AppFlyerController::ConversionParameters(bad)) << bad;
}

TEST_F(FrontsTest, TheFirstConversionDataGoToAnalyticsOncePerInstallation) {
    // The values are chosen to force a reorder: "clickid" has priority 2, so install_time moves
    // behind campaign although it comes first in the text.
    analytics->ConversionData = R"({"media_source":"organic","install_time":"clickid","campaign":"af_sub3"})";
    Boot();
    // Nothing has been sent at 3.9 s; by 4.2 s the event is out.
    harness->Seconds(3.9);
    EXPECT_EQ(analytics->Last("af_conversion_data"), nullptr);
    harness->Seconds(0.3);
    const auto* sent = analytics->Last("af_conversion_data");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Parameters,
              (Params{{"media_source", "organic"}, {"campaign", "af_sub3"}, {"install_time", "clickid"}}));
    // This flag is what limits the event to one per installation, because it survives the relaunch
    // below.
    EXPECT_EQ(Preferences::GetInt("ConversionLogged", 0), 1);

    Relaunch();
    analytics->Clear();
    Boot();
    // Ten seconds is well past the 4.2 s by which the first launch had sent its event, so silence
    // here means it was withheld and not merely late.
    harness->Seconds(10);
    EXPECT_EQ(analytics->Last("af_conversion_data"), nullptr);

    // Data that are no JSON object are reported and leave the installation unlogged.
    Preferences::SetInt("ConversionLogged", 0);
    Relaunch();
    analytics->ConversionData = "[1,2]";
    Boot();
    harness->Seconds(10);
    EXPECT_EQ(analytics->Last("af_conversion_data"), nullptr);
    EXPECT_EQ(Errors("Conversion data: not a JSON object"), 1);
    // The flag stays 0 after bad data, so a later launch with usable data can still send the
    // event.
    EXPECT_EQ(Preferences::GetInt("ConversionLogged", 0), 0);
}

// ---- the social front ---------------------------------------------------------------------------

class SocialTest : public SdkTest {
protected:
    // The front of the current launch, made on first use.
    FacebookController& Front() {
        // The reference is weak, so it reads as empty once the front's object is gone. The next
        // call then builds a new front and attaches the callbacks again, which lets a test
        // relaunch and keep calling Front().
        if (!_front) {
            auto* front =
                engine::GameObject::Create("FacebookController")->AddComponent<FacebookController>();
            front->loggedReadyCallback = [this](const std::string& token) { ready.push_back(token); };
            front->loggedEvent = [this](bool in) { logged.push_back(in); };
            front->onLoggingCallback = [this](const std::string& token) { tokens.push_back(token); };
            front->loggedOutCallback = [this] { ++loggedOut; };
            _front = front;
        }
        return *_front.Get();
    }
    // Looks through both ordinary and error lines, because a login token must appear in neither.
    bool TokenInLog(const std::string& token) const { return Lines(token) + Errors(token) > 0; }

    std::vector<std::string> ready, tokens;
    std::vector<bool> logged;
    int loggedOut = 0;

private:
    engine::Weak<FacebookController> _front;
};

TEST_F(SocialTest, RegisteringActivatesTheAppOnceTheClientIsUp) {
    // In the last column {""} means one callback with an empty token, while {} means no callback.
    // A start without a login and a failed start both report an empty token; a client that is
    // already up reports nothing.
    struct Case {
        const char* what;
        bool initialized, succeeds, loggedIn;
        std::vector<std::string> calls;
        bool reportsInitialized;
        std::vector<std::string> ready;
    } cases[] = {
        {"first start", false, true, false, {"Init", "ActivateApp"}, true, {""}},
        {"a kept login", false, true, true, {"Init", "ActivateApp"}, true, {"tok-123"}},
        {"a failed start", false, false, false, {"Init"}, false, {""}},
        {"already up", true, true, false, {"ActivateApp"}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the front, the client's record, the errors and the
        // collected tokens all have to be reset, or counts would carry over from the previous
        // case.
        Relaunch();
        analytics->Clear();
        errors.clear();
        ready.clear();
        // The client's answers must be in place before Register, which is what makes the front ask
        // for them.
        analytics->SocialInitialized = c.initialized;
        analytics->SocialInitSucceeds = c.succeeds;
        analytics->LoggedIn = c.loggedIn;
        analytics->Token = "tok-123";
        Front().Register();
        harness->Frames(2);
        EXPECT_EQ(analytics->SocialCalls, c.calls);
        EXPECT_EQ(Front().Initialized(), c.reportsInitialized);
        EXPECT_EQ(ready, c.ready);
        EXPECT_EQ(Errors("Failed to Initialize the Facebook SDK"), c.succeeds ? 0 : 1);
        EXPECT_FALSE(TokenInLog("tok-123"));
    }
}

TEST_F(SocialTest, GameTimeStandsStillWhileTheSocialClientCoversTheGame) {
    Front().Register();
    // The client receives its HideGame handler during start-up, so a frame has to pass before the
    // test can call it.
    harness->Frames(1);
    ASSERT_TRUE(analytics->HideGame);
    analytics->HideGame(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    double before = engine::Time::TimeSinceStart();
    // The harness runs a full second of frames, but at time scale 0 none of it is added to game
    // time, so exact equality is the right comparison.
    harness->Seconds(1);
    EXPECT_EQ(engine::Time::TimeSinceStart(), before);
    analytics->HideGame(false);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(SocialTest, LoginReportsItsTokenAndLogoutWaitsUntilTheClientIsLoggedOut) {
    analytics->Token = "tok-456";
    Front().LoginWithFacebook();
    // Set as soon as login is requested, before any frame runs or the client answers.
    EXPECT_TRUE(AdsManager::AppLeaving);
    harness->Frames(1);
    EXPECT_EQ(analytics->SocialCalls, std::vector<std::string>{"LogIn public_profile"});
    // The client's login result has not been set yet, and its preset counts as a cancellation: one
    // log line, and no login callback.
    EXPECT_EQ(Lines("User cancelled login"), 1);
    EXPECT_TRUE(logged.empty());

    analytics->Login = LoginResult::Completed;
    Front().LoginWithFacebook();
    harness->Frames(1);
    EXPECT_EQ(logged, std::vector<bool>{true});
    EXPECT_EQ(tokens, std::vector<std::string>{"tok-456"});

    analytics->LogoutChecks = 2;  // the client takes two more looks to let go
    Front().LogOut();
    // Logout is confirmed by polling. With two looks still answering "logged in", nothing is
    // reported at 0.15 s, and the callback has come by 0.25 s.
    harness->Seconds(0.15);
    EXPECT_EQ(loggedOut, 0);
    harness->Seconds(0.1);
    EXPECT_EQ(loggedOut, 1);
    // One callback serves both directions: true for the login above, false for this logout. The
    // cancelled attempt added no entry.
    EXPECT_EQ(logged, (std::vector<bool>{true, false}));
    EXPECT_FALSE(TokenInLog("tok-456"));
}

// ---- the game-side initialiser and the utilities -------------------------------------------------

TEST_F(FrontsTest, TheGamesInitialiserReportsOnlyAnAvailableService) {
    for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        SCOPED_TRACE(DependencyStatusName(status));
        Relaunch();
        // The available case runs first and turns collection on, so the flag is lowered again for
        // each pass.
        analytics->CollectionEnabled = false;
        analytics->Dependency = status;
        int raised = 0;
        // Subscribing comes before Instance() creates the initialiser, so the event cannot be
        // raised before the counter listens.
        auto sub = Korvex::FirebaseController::OnFirebaseInitialized().Subscribe([&] { ++raised; });
        auto* initialiser = Korvex::FirebaseController::Instance();
        harness->Frames(3);
        bool available = status == DependencyStatus::Available;
        EXPECT_EQ(Korvex::FirebaseController::IsFirebaseReadied, available);
        EXPECT_EQ(raised, available ? 1 : 0);
        EXPECT_EQ(analytics->CollectionEnabled, available);
        EXPECT_EQ(initialiser->InstallationId, available ? "test-installation-id" : "");
    }
    // Counted across both passes: the available service adds no such line, the missing one adds
    // one.
    EXPECT_EQ(Errors("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
}

TEST_F(FrontsTest, TheStorePageIsTheConfiguredAddress) {
    std::vector<std::string> opened;
    bool accept = true;
    // Both variables are captured by reference, so clearing `accept` later makes the same opener
    // refuse the second call.
    engine::Device::OverrideUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return accept;
    });
    EXPECT_TRUE(KorvexUtils::OpenStore());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.velloran.example/app/com.korvex.velloran"});
    accept = false;
    EXPECT_FALSE(KorvexUtils::OpenStore());
    // The search text is only the beginning of the address, which works because Errors matches
    // part of a line.
    EXPECT_EQ(Errors("OpenStore: could not open https://store.velloran.example"), 1);
}

TEST(KorvexUtilsDates, TheWeekendIsSaturdayAndSundayOfTheLocalDate) {
    // In June 2024 the 1st is a Saturday and the 2nd a Sunday; the 3rd, 5th and 7th are Monday,
    // Wednesday and Friday. Both edges of the weekend are covered.
    const std::pair<int, bool> cases[] = {{1, true}, {2, true}, {3, false}, {5, false}, {7, false}};
    for (auto [day, weekend] : cases) {
        engine::DateSource::SetFixed(
            engine::DateTime::FromParts(2024, 6, day, 12));  // 1 June 2024: a Saturday
        EXPECT_EQ(KorvexUtils::IsWeekend(), weekend) << day;
    }
    // The fixed date is global, so it is released here to keep it from leaking into later tests.
    engine::DateSource::Reset();
}

}  // namespace
}  // namespace sdk_test
