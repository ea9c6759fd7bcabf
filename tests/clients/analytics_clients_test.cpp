/*
 * Drives the analytics, attribution and social clients that MakeAnalyticsClients builds, and
 * checks them from outside. Calls on the clients turn into automation events, read back with
 * TakeEvents, and into outbox records, read back from the data folder after the client set has
 * been destroyed. Answers to callbacks arrive only when the harness runs a frame, so the tests
 * make a call, run frames, then look. The fixture's clock, folder and in-memory preferences keep
 * times, records and ids under the test's control.
 */
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/automation/Commands.h"
#include "engine/io/Preferences.h"
#include "sdk/clients/AnalyticsClients.h"
#include "sdk/clients/Uuid.h"
#include "tests/clients/OutboxFixture.h"

using namespace outbox_test;
using engine::automation::Json;
using testing::HasSubstr;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Adds a settable clock and in-memory preferences to the outbox fixture. Options() and the
// inherited Settings() name the same folder, which is why an outbox opened by RecordsLeft() finds
// what the clients wrote.
class AnalyticsClientsTest : public OutboxTest {
protected:
    void SetUp() override {
        // The base goes first so that its log listener is in place before anything here can log.
        OutboxTest::SetUp();
        engine::Preferences::OpenInMemory();
    }
    void TearDown() override {
        // Recording is a process-wide switch, so it is turned off here rather than in the test
        // that turns it on; a failed ASSERT leaves that test early.
        engine::automation::SetRecording(false);
        OutboxTest::TearDown();
    }

    AnalyticsClientOptions Options() {
        AnalyticsClientOptions o;
        o.DataFolder = folder.Path();
        // The lambda reads the fixture's member on each call, so moving now also moves the time of
        // a client that is already running. Clients made with these options must not outlive the
        // fixture.
        o.Clock = [this] { return now; };
        return o;
    }

    // Records on disk once the clients are gone (their outbox writes everything before it stops).
    std::vector<OutboxRecord> RecordsLeft() { return Waiting(Settings()); }

    std::optional<std::string> InstallationId(IAnalyticsClient& client) {
        // The starting text tells a callback that never ran from one that answered with nullopt.
        // The callback writes to this local, so the frame has to run before the function returns.
        std::optional<std::string> id = "not answered";
        client.GetInstallationId([&](std::optional<std::string> answer) { id = std::move(answer); });
        harness.Frames(1);
        return id;
    }

    TimePoint now = TimePoint(std::chrono::milliseconds(1798073465123));
};

}  // namespace

TEST_F(AnalyticsClientsTest, EveryCallBecomesOneRecordAndOneAutomationEvent) {
    engine::automation::SetRecording(true);
    std::optional<std::string> install;
    {
        // The inner block matters: leaving it destroys the clients, and their outbox finishes
        // writing before RecordsLeft() opens the folder again.
        auto set = MakeAnalyticsClients(Options());
        install = InstallationId(*set.Analytics);
        // Drops what start-up and the id request recorded, so that the list below begins with
        // level_start.
        engine::automation::TakeEvents();
        set.Analytics->LogEvent(
            "level_start", {{"level", std::string("4")}, {"moves", std::int64_t{12}}, {"kx_ltv_iaa", 0.25}});
        // Two seconds between the first and second call: the records must carry 1798073465123 and
        // 1798073467123, the time of each call and not of the later write.
        now += std::chrono::seconds(2);
        set.Analytics->SetUserProperty("level", "4");
        set.Analytics->SetUserId("1766533865123-abc");
        set.Attribution->SendEvent("af_ad_view", {{"placement", "IntersAds"}, {"level", std::nullopt}});
        set.Attribution->LogAdRevenue("applovinmax", MediationNetwork::ApplovinMax, 0.0015, "USD",
                                      {{"placement", "ad_break"}, {"ad_type", "interstitial"}});
        // Six calls make seven records, because LogAdRevenue leaves both a revenue record and an
        // attribution record named ad_revenue.
        set.Attribution->SetCustomerUserId("1766533865123-abc");
        // Nothing is written on the main thread: the records are still on their way to the disk.
        EXPECT_EQ(set.Stats().Pending, 7);
    }
    Json events = engine::automation::TakeEvents();
    std::vector<Json> ours;
    // Log lines are recorded among the automation events too; their number is of no interest here,
    // so they are left out before counting.
    for (auto& e : events)
        if (e["kind"] != "log") ours.push_back(e);
    ASSERT_EQ(ours.size(), 7u) << events.dump();
    EXPECT_EQ(ours[0], Json::parse(R"({"kind":"analytics","name":"level_start",
                                       "params":[["level","4"],["moves",12],["kx_ltv_iaa",0.25]]})"));
    EXPECT_EQ(ours[1], Json::parse(R"({"kind":"user_property","name":"level","value":"4"})"));
    EXPECT_EQ(ours[2], Json::parse(R"({"kind":"user_id","id":"1766533865123-abc"})"));
    EXPECT_EQ(ours[3], Json::parse(R"({"kind":"attribution","name":"af_ad_view",
                                       "values":[["placement","IntersAds"],["level",null]]})"));
    EXPECT_EQ(ours[4], Json::parse(R"({"kind":"revenue","network":"applovinmax","mediation":"applovinmax",
        "revenue":0.0015,"currency":"USD","extra":{"ad_type":"interstitial","placement":"ad_break"}})"));
    EXPECT_EQ(ours[5]["kind"], "attribution");
    EXPECT_EQ(ours[5]["name"], "ad_revenue");
    EXPECT_EQ(ours[6], Json::parse(R"({"kind":"attribution","name":"customer_user_id",
                                       "values":[["customer_user_id","1766533865123-abc"]]})"));

    auto records = RecordsLeft();
    ASSERT_EQ(records.size(), 7u);
    struct Expected {
        RecordKind kind;
        const char* name;
    };
    // In call order, which is also the order in which the outbox returns them, oldest first.
    // Entries 4 and 5 both come from the single LogAdRevenue call.
    const Expected expected[] = {{RecordKind::Event, "level_start"},
                                 {RecordKind::UserProperty, "level"},
                                 {RecordKind::UserId, "user_id"},
                                 {RecordKind::Attribution, "af_ad_view"},
                                 {RecordKind::Revenue, "ad_revenue"},
                                 {RecordKind::Attribution, "ad_revenue"},
                                 {RecordKind::Attribution, "customer_user_id"}};
    std::set<std::string> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].Kind, expected[i].kind);
        EXPECT_EQ(records[i].Name, expected[i].name);
        EXPECT_EQ(records[i].InstallationId, install.value_or("?"));
        EXPECT_EQ(records[i].Session, records[0].Session);
        EXPECT_TRUE(IsUuid(records[i].Id)) << records[i].Id;
        ids.insert(records[i].Id);
    }
    // A set drops duplicates, so seven entries mean that no two records share an id.
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_TRUE(IsUuid(records[0].Session));
    // The session id is a UUID of its own, shared by the records of one client set and distinct
    // from the installation id.
    EXPECT_NE(records[0].Session, install);
    EXPECT_EQ(records[0].TimeMs, 1798073465123);
    EXPECT_EQ(records[1].TimeMs, 1798073467123);
    // Parameters keep their types and order.
    ASSERT_EQ(records[0].Params.size(), 3u);
    EXPECT_EQ(records[0].Params[1].Key, "moves");
    EXPECT_EQ(std::get<std::int64_t>(records[0].Params[1].Value), 12);
    EXPECT_EQ(std::get<double>(records[0].Params[2].Value), 0.25);
    // The nullopt passed for level is kept as a parameter with an empty value instead of being
    // dropped.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(records[3].Params[1].Value));
    ASSERT_EQ(records[4].Params.size(), 6u);
    EXPECT_EQ(std::get<double>(records[4].Params[2].Value), 0.0015);
    // Four parameters precede the two extras, and ad_type is the first extra although the call
    // names placement first.
    EXPECT_EQ(records[4].Params[4].Key, "ad_type");
}

// Calls made while collection is off are dropped, not held back: switching it on again brings only
// the later event to disk.
TEST_F(AnalyticsClientsTest, WithCollectionOffNothingIsRecorded) {
    {
        auto set = MakeAnalyticsClients(Options());
        set.Analytics->SetCollectionEnabled(false);
        set.Analytics->LogEvent("app_loading", {});
        set.Analytics->SetUserProperty("level", "1");
        set.Analytics->SetCollectionEnabled(true);
        set.Analytics->LogEvent("my_first_open", {});
    }
    auto records = RecordsLeft();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Name, "my_first_open");
}

TEST_F(AnalyticsClientsTest, TheInstallationIdIsMadeOnceAndKeptAcrossStarts) {
    testing_support::TempFolder prefs("velloran-prefs"), other("velloran-prefs-other");
    // Acts as one start of the game: opens the preferences in a folder, asks a new client for its
    // id and saves. The data folder stays the same throughout, so a different id can only come
    // from different preferences. The checks are EXPECT because ASSERT needs a function returning
    // void.
    auto start = [&](const std::filesystem::path& where) {
        EXPECT_TRUE(engine::Preferences::Open(where));
        auto set = MakeAnalyticsClients(Options());
        auto id = InstallationId(*set.Analytics);
        EXPECT_TRUE(engine::Preferences::Save());
        return id.value_or("");
    };
    std::string first = start(prefs.Path());
    ASSERT_TRUE(IsUuid(first)) << first;
    // In the 8-4-4-4-12 layout, index 14 (8+1+4+1) opens the third group and holds the version.
    // Index 19 opens the fourth, where the variant bits 10xx allow only 8, 9, a or b.
    EXPECT_EQ(first[14], '4') << "a random (version 4) UUID";
    EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos) << first;
    EXPECT_EQ(start(prefs.Path()), first);
    std::string elsewhere = start(other.Path());
    EXPECT_TRUE(IsUuid(elsewhere));
    EXPECT_NE(elsewhere, first);

    // A kept id that is no UUID (edited by hand) is replaced, and the log says so.
    engine::Preferences::SetString("analytics_installation_id", "me");
    std::string replaced = start(other.Path());
    EXPECT_TRUE(IsUuid(replaced));
    EXPECT_TRUE(Logged(errors, "\"me\" is no UUID"));
    // Lets go of the preferences in the two local folders before those go out of scope.
    engine::Preferences::OpenInMemory();
}

TEST_F(AnalyticsClientsTest, TheDependencyCheckAnswersOnTheNextFrameAndOffAnswersUnavailable) {
    for (bool available : {true, false}) {
        auto options = Options();
        options.Available = available;
        auto set = MakeAnalyticsClients(options);
        std::optional<DependencyStatus> answer;
        set.Analytics->CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
        EXPECT_FALSE(answer) << "answered inside the call";
        harness.Frames(1);
        EXPECT_EQ(answer, available ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled);
        EXPECT_STREQ(DependencyStatusName(*answer), available ? "Available" : "UnavailableDisabled");
    }
    // A client that is gone by the next frame calls nobody.
    bool called = false;
    {
        auto set = MakeAnalyticsClients(Options());
        set.Analytics->CheckAndFixDependencies([&](DependencyStatus) { called = true; });
        set.Analytics->GetInstallationId([&](std::optional<std::string>) { called = true; });
    }
    // One frame more than an answer needs, so a late callback would still be caught.
    harness.Frames(2);
    EXPECT_FALSE(called);
}

TEST_F(AnalyticsClientsTest, ConversionDataComeFromTheFileAndABadFileIsLoggedAndIgnored) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // nullopt: no such file
        // The expected text has no spaces, unlike the file's: the object is handed over in compact
        // form, not as the raw bytes.
        std::optional<std::string> handed;   // nullopt: nothing handed over
        const char* logged;
    } cases[] = {
        {"an object", R"({ "af_status": "Organic", "is_first_launch": true })",
         R"({"af_status":"Organic","is_first_launch":true})", nullptr},
        {"missing", std::nullopt, std::nullopt, "no such file; ignored"},
        {"not JSON", "af_status=Organic", std::nullopt, "not JSON; ignored"},
        {"a list", R"([{"af_status":"Organic"}])", std::nullopt, "not a JSON object; ignored"},
        {"too large", "{\"a\":\"" + std::string(70 * 1024, 'x') + "\"}", std::nullopt,
         "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = folder / (std::string("conversion-") + c.what + ".json");
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before Start() looks for it. The missing case writes nothing.
        if (c.content) std::ofstream(file) << *c.content;
        auto options = Options();
        options.ConversionDataFile = file;
        auto set = MakeAnalyticsClients(options);
        std::vector<std::string> handed;
        set.Attribution->Init("devkey123", "com.velloran.game",
                              [&](const std::string& d) { handed.push_back(d); });
        // Only errors from this case's Start() may satisfy the checks below.
        errors.clear();
        set.Attribution->Start();
        // Waits for background work first, then runs frames to deliver its outcome to the main
        // thread.
        engine::Tasks::WaitAll();
        harness.Frames(2);
        if (c.handed) {
            EXPECT_EQ(handed, std::vector<std::string>{*c.handed});
        } else {
            EXPECT_TRUE(handed.empty());
            EXPECT_TRUE(Logged(errors, "conversion data file " + file.string()))
                << testing::PrintToString(errors);
            EXPECT_TRUE(Logged(errors, c.logged)) << testing::PrintToString(errors);
        }
    }
    // Without the option there are no conversion data, and nobody hears anything.
    auto set = MakeAnalyticsClients(Options());
    bool handed = false;
    set.Attribution->Init("devkey123", "com.velloran.game", [&](const std::string&) { handed = true; });
    set.Attribution->Start();
    engine::Tasks::WaitAll();
    harness.Frames(2);
    EXPECT_FALSE(handed);
    // infos is not cleared between cases, so this covers the earlier starts with the same key as
    // well.
    EXPECT_FALSE(Logged(infos, "devkey123")) << "the developer key is a credential";
}

TEST_F(AnalyticsClientsTest, TheSocialClientIsOfflineAndALoginEndsCancelled) {
    auto set = MakeAnalyticsClients(Options());
    ISocialClient& social = *set.Social;
    bool ready = false, hidden = false;
    social.Init([&] { ready = true; }, [&](bool) { hidden = true; });
    EXPECT_FALSE(ready);
    harness.Frames(1);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(social.IsInitialized());
    social.ActivateApp();

    std::optional<LoginResult> result;
    // Starts as a non-empty text, so the empty token below proves that the callback set it.
    std::string token = "unset";
    social.LogIn({"public_profile"}, [&](LoginResult r, const std::string& t) {
        result = r;
        token = t;
    });
    EXPECT_FALSE(result);
    harness.Frames(1);
    EXPECT_EQ(result, LoginResult::Cancelled);
    EXPECT_EQ(token, "");
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_EQ(social.AccessToken(), "");
    // Logging out with nobody logged in is allowed and changes nothing.
    social.LogOut();
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_FALSE(hidden);
}
