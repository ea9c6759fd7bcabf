/*
 * Tests the remote values client from fetch to read, against a local HTTP server and against
 * files. A fetch loads a document on a worker and reports on the main thread in a later frame; its
 * values are read only after Activate, and until then reads give the previous document or the
 * defaults. The fixtures supply a clock the tests move by hand, the logged error lines, and a
 * server whose answers are steered through shared counters and switches. Because of the worker,
 * tests wait for the tasks and then run a frame before they look at a result.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/RemoteDocument.h"
#include "sdk/clients/RemoteValuesClient.h"
#include "tests/clients/LocalServer.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using namespace Korvex::Clients;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The second document has only one of these three keys, so activating it after this one shows
// whether old keys go away.
const char* DOCUMENT =
    R"({"interstitial_time_gap": 45, "mediation_platform": "admob", "load_native_ads": true})";
const char* SECOND_DOCUMENT = R"({"interstitial_time_gap": 20})";

// Holds what the client under test leans on: the frame harness, the clock and the list of logged
// errors. Clients keep a reference to the clock through the fixture, so they must not be used
// after it.
class RemoteValuesClientTest : public testing::Test {
protected:
    // Only lines of level Error are kept, so tests can count them without other log output getting
    // in the way.
    void SetUp() override {
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Error) errors.emplace_back(line);
        });
    }
    // Waits for the workers first, because a task still running could log through the listener,
    // which writes into this fixture.
    void TearDown() override {
        engine::Tasks::WaitAll();
        engine::Log::SetListener({});
    }

    // The clock is a function that reads "now" at each call, so a test ages a fetch or ends a
    // throttle by adding to "now", without sleeping. The total time-out is still real time, which
    // is why it is a parameter.
    std::unique_ptr<IRemoteValuesClient> Client(const std::string& location,
                                                std::chrono::milliseconds total = 10s) {
        RemoteValuesSource source{location};
        source.TotalTimeout = total;
        return MakeRemoteValuesClient(source, [this] { return now; });
    }

    // Fetches with zero cache expiration and waits for the result on the main thread.
    std::optional<FetchOutcome> Fetch(IRemoteValuesClient& client, std::chrono::seconds expiration = 0s) {
        // The callback writes to this local by reference, so the result has to arrive before the
        // function returns. It stays empty if no callback came, which then fails the caller's
        // comparison.
        std::optional<FetchOutcome> outcome;
        const auto mainThread = std::this_thread::get_id();
        client.Fetch(expiration, [&](FetchOutcome o) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            outcome = o;
        });
        // Holds for refusals that need no request as well: the callback must not run inside the
        // call that started the fetch.
        EXPECT_FALSE(outcome) << "the fetch ended inside Fetch()";
        // The order matters: the worker has to be done before the frame runs, or the frame could
        // pass before there is a result to hand over.
        engine::Tasks::WaitAll();
        harness.Frames(1);
        return outcome;
    }

    // Gives an empty string for a key that has neither a remote value nor a default.
    static std::string Text(const IRemoteValuesClient& client, const std::string& key) {
        return client.GetValue(key).Text;
    }

    testing_support::Harness harness;
    // 56 years of 365 days after the epoch. What counts is that it is far from TimePoint{}, which
    // the tests read as "no such time" in FetchTime and ThrottledEndTime.
    TimePoint now = TimePoint{} + std::chrono::hours(24 * 365 * 56);
    std::vector<std::string> errors;
};

// The remote-config server: a document with an ETag, and the failures a real one has.
class RemoteValuesServerTest : public RemoteValuesClientTest {
protected:
    // The base set-up runs first so that errors are caught from the start, and these handlers are
    // in place before the server starts to listen.
    void SetUp() override {
        RemoteValuesClientTest::SetUp();
        auto& http = server.Http();
        http.Get("/config.json", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the answer is chosen, so failures and 304s count as requests too.
            ++requests;
            // A status set here wins over the ETag check, so a test can make the same URL fail and
            // recover without a new client.
            if (failWith) {
                res.status = failWith;
                if (failWith == 429) res.set_header("Retry-After", "120");
                return;
            }
            // The quotes belong to the ETag. With version 1 it is "v1"; a client that sends it
            // back in If-None-Match gets a bare 304, and one that sends nothing or an older tag
            // gets the whole document.
            std::string etag = "\"v" + std::to_string(version.load()) + "\"";
            if (req.get_header_value("If-None-Match") == etag) {
                ++notModified;
                res.status = 304;
                return;
            }
            res.set_header("ETag", etag);
            res.set_content(version == 1 ? DOCUMENT : SECOND_DOCUMENT, "application/json");
        });
        http.Get("/500", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 500;
        });
        http.Get("/429", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 429;
            res.set_header("Retry-After", retryAfter);
            // A fixed Date, so a Retry-After given as a date can be measured from the answer
            // itself. The test clock stands at another time and would give a different wait.
            res.set_header("Date", "Wed, 21 Oct 2026 07:28:00 GMT");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content(DOCUMENT, "application/json");
        });
        http.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Promises 200 bytes, sends 20 and returns false, which makes httplib drop the
            // connection: the client sees a good status and then too short a body.
            res.set_content_provider(200, "application/octet-stream",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write(DOCUMENT, 20);
                                         return false;
                                     });
        });
        http.Get("/html", [](const httplib::Request&, httplib::Response& res) {
            // The status is 200 here, so the fault can only be found by parsing the body.
            res.set_content("<html>maintenance</html>", "text/html");
        });
        http.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The 8 bytes around the letters take the body just past the cap.
            res.set_content("{\"a\":\"" + std::string(MAX_DOCUMENT_BYTES, 'x') + "\"}", "application/json");
        });
        server.Start();
    }

    testing_support::LocalServer server;
    // Atomic because the handlers run on the server's threads while the test reads and sets them
    // on its own.
    std::atomic<int> requests{0}, notModified{0}, version{1}, failWith{0};
    // A plain string that the /429 handler reads on a server thread, so change it only while no
    // request is under way.
    std::string retryAfter = "120";
};

}  // namespace

TEST_F(RemoteValuesClientTest, BeforeAnyFetchReadsGiveDefaultsThenNothing) {
    auto client = Client("");
    // Defaults are given with their types but stored values are read as text: 30 becomes "30", 0.5
    // becomes "0.5" and false becomes "false".
    client->SetDefaults({{"interstitial_time_gap", std::int64_t{30}},
                         {"delay_after_ads_to_action", 0.5},
                         {"use_open_ads_as_interstitial", false},
                         {"mediation_platform", std::string("admob")}});
    struct Case {
        const char* key;
        const char* text;
        ValueSource source;
    };
    // The last key has no default, so it gives empty text and the source Static, which tells it
    // from a default that is empty.
    for (const Case& c : {Case{"interstitial_time_gap", "30", ValueSource::Default},
                          Case{"delay_after_ads_to_action", "0.5", ValueSource::Default},
                          Case{"use_open_ads_as_interstitial", "false", ValueSource::Default},
                          Case{"mediation_platform", "admob", ValueSource::Default},
                          Case{"not_registered", "", ValueSource::Static}}) {
        RemoteValue v = client->GetValue(c.key);
        EXPECT_EQ(v.Text, c.text) << c.key;
        EXPECT_EQ(v.Source, c.source) << c.key;
    }
    EXPECT_EQ(client->GetValue("use_open_ads_as_interstitial").AsBool(), false);
    EXPECT_EQ(client->GetValue("delay_after_ads_to_action").AsDouble(), 0.5);
    EXPECT_EQ(client->Info().Status, LastFetchStatus::Pending);
    EXPECT_THAT(client->ActiveKeys(), IsEmpty());
    // With nothing fetched there is nothing to make active, so Activate says false.
    EXPECT_FALSE(client->Activate());
}

TEST_F(RemoteValuesServerTest, AFetchedDocumentIsReadOnlyOnceActivated) {
    auto client = Client(server.Url("/config.json"));
    client->SetDefaults({{"interstitial_time_gap", std::int64_t{30}}});

    EXPECT_EQ(Fetch(*client), FetchOutcome::Completed);
    FetchInfo info = client->Info();
    EXPECT_EQ(info.Status, LastFetchStatus::Success);
    // Exact equality works because the client takes the time from the test's clock, which stands
    // still during the fetch.
    EXPECT_EQ(info.FetchTime, now);
    EXPECT_EQ(Text(*client, "interstitial_time_gap"), "30");  // fetched, not yet active

    EXPECT_TRUE(client->Activate());
    EXPECT_FALSE(client->Activate());  // nothing new
    EXPECT_EQ(client->GetValue("interstitial_time_gap").AsInt(), 45);
    EXPECT_EQ(client->GetValue("interstitial_time_gap").Source, ValueSource::Remote);
    EXPECT_EQ(client->GetValue("load_native_ads").AsBool(), true);
    EXPECT_THAT(client->ActiveKeys(),
                ElementsAre("interstitial_time_gap", "mediation_platform", "load_native_ads"));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(RemoteValuesServerTest, AnUnchangedDocumentComesBackAsA304) {
    auto client = Client(server.Url("/config.json"));
    ASSERT_EQ(Fetch(*client), FetchOutcome::Completed);
    ASSERT_TRUE(client->Activate());

    // Without this step the FetchTime check below couldn't tell a renewed time from the first one.
    now += 1h;
    EXPECT_EQ(Fetch(*client), FetchOutcome::Completed);
    // Shows that the client sent the ETag of the first answer. The 304 still counts as a completed
    // fetch and renews the fetch time.
    EXPECT_EQ(notModified, 1);
    EXPECT_EQ(client->Info().Status, LastFetchStatus::Success);
    EXPECT_EQ(client->Info().FetchTime, now);
    EXPECT_FALSE(client->Activate());  // the document already active
    EXPECT_EQ(Text(*client, "interstitial_time_gap"), "45");

    version = 2;  // published anew: a new ETag, a whole document
    EXPECT_EQ(Fetch(*client), FetchOutcome::Completed);
    EXPECT_EQ(notModified, 1);
    // The new document is fetched but not active, so reads still give the old one.
    EXPECT_EQ(Text(*client, "interstitial_time_gap"), "45");
    EXPECT_TRUE(client->Activate());
    EXPECT_EQ(Text(*client, "interstitial_time_gap"), "20");
    EXPECT_EQ(Text(*client, "mediation_platform"), "");  // gone from the new document, no default
}

TEST_F(RemoteValuesServerTest, AYoungFetchIsReusedWhenACacheExpirationIsGiven) {
    auto client = Client(server.Url("/config.json"));
    ASSERT_EQ(Fetch(*client), FetchOutcome::Completed);
    now += 10min;
    // The last fetch is 10 minutes old and up to an hour is allowed, so the call completes without
    // a request.
    EXPECT_EQ(Fetch(*client, 1h), FetchOutcome::Completed);
    EXPECT_EQ(requests, 1);
    now += 1h;
    // Now the fetch is 70 minutes old. The reuse above didn't renew its age, and the server is
    // asked again.
    EXPECT_EQ(Fetch(*client, 1h), FetchOutcome::Completed);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(Fetch(*client, 0s), FetchOutcome::Completed);  // zero always asks
    EXPECT_EQ(requests, 3);
}

TEST_F(RemoteValuesServerTest, FailedFetchesSayWhyInOneLineAndChangeNothing) {
    struct Case {
        std::string url;
        const char* detail;
        std::chrono::milliseconds timeout = 5s;  // only the slow answer should meet its time-out
    };
    // No handler exists for /absent, so the server itself answers 404. The cases run from no
    // connection at all to a complete answer with an unusable body.
    const std::vector<Case> cases = {
        {server.Url("/500"), "HTTP 500"},
        {server.Url("/absent"), "HTTP 404"},
        {server.Url("/slow"), "time-out", 300ms},
        {server.Url("/cut"), "cut short"},
        {server.Url("/html"), "not JSON"},
        {server.Url("/huge"), "larger than"},
        {testing_support::ClosedPortUrl(), "could not reach the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new client for each case, so no fetch time, throttle or document carries over from the
        // one before.
        auto client = Client(c.url, c.timeout);
        client->SetDefaults({{"interstitial_time_gap", std::int64_t{30}}});
        errors.clear();
        EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
        FetchInfo info = client->Info();
        EXPECT_EQ(info.Status, LastFetchStatus::Failure);
        EXPECT_EQ(info.Reason, FetchFailureReason::Error);
        // A failure is no fetch: the time stays at its empty value because this client never had a
        // good answer.
        EXPECT_EQ(info.FetchTime, TimePoint{});
        EXPECT_THAT(info.Detail, HasSubstr(c.detail));
        EXPECT_FALSE(client->Activate());
        EXPECT_EQ(Text(*client, "interstitial_time_gap"), "30");
        // One failed fetch logs exactly one error line, with the same reason as Info().Detail.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.detail));
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    }
}

TEST_F(RemoteValuesServerTest, AFailureAfterASuccessKeepsTheFetchedAndActiveDocuments) {
    auto client = Client(server.Url("/config.json"));
    ASSERT_EQ(Fetch(*client), FetchOutcome::Completed);
    ASSERT_TRUE(client->Activate());
    TimePoint fetchedAt = now;

    // The clock moves on so that a failure that touched the fetch time would show.
    now += 1h;
    failWith = 503;
    EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
    EXPECT_EQ(client->Info().Reason, FetchFailureReason::Error);
    EXPECT_EQ(client->Info().FetchTime, fetchedAt);
    EXPECT_FALSE(client->Activate());
    EXPECT_EQ(client->GetValue("interstitial_time_gap").AsInt(), 45);
    EXPECT_THAT(client->ActiveKeys(),
                ElementsAre("interstitial_time_gap", "mediation_platform", "load_native_ads"));

    // The next good answer is still a 304 for the document held.
    failWith = 0;
    // The ETag has to survive the 503 along with its document; if it were lost, the server would
    // send the document whole and notModified would stay 0.
    EXPECT_EQ(Fetch(*client), FetchOutcome::Completed);
    EXPECT_EQ(notModified, 1);
    EXPECT_EQ(client->Info().FetchTime, now);
}

TEST_F(RemoteValuesServerTest, A429ThrottlesUntilItsRetryAfterWithoutAsking) {
    struct Case {
        const char* retryAfter;
        std::chrono::seconds wait;
    };
    const std::vector<Case> cases = {
        {"120", 120s},
        {"Wed, 21 Oct 2026 07:30:00 GMT", 120s},  // two minutes after the answer's Date
        {"soon", 60s},                            // unreadable: a minute
        {"999999999", 24h},                       // no longer than a day
    };
    // The clock isn't set back between cases. That does no harm, since the times are compared
    // relative to "now" and each case has a new client and a request count of zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        retryAfter = c.retryAfter;
        requests = 0;
        auto client = Client(server.Url("/429"));
        EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
        FetchInfo info = client->Info();
        EXPECT_EQ(info.Status, LastFetchStatus::Failure);
        EXPECT_EQ(info.Reason, FetchFailureReason::Throttled);
        // For an unreadable header the wait is 60 s, and for 999999999 s it is cut to 24 h.
        EXPECT_EQ(info.ThrottledEndTime, now + c.wait);
        EXPECT_EQ(requests, 1);

        // Inside the window: refused at once, and the server hears nothing.
        now += c.wait - 1s;
        EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
        EXPECT_EQ(client->Info().Reason, FetchFailureReason::Throttled);
        // A refusal inside the window must not push its end further out, or a client that keeps
        // asking would never get through.
        EXPECT_EQ(client->Info().ThrottledEndTime, info.ThrottledEndTime);
        EXPECT_EQ(requests, 1);

        // Now the clock is exactly at the end time, which is already outside the window. The
        // server answers 429 again, so the outcome is the same and only the request count shows
        // that it was asked.
        now += 1s;
        EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
        EXPECT_EQ(requests, 2);
    }
}

TEST_F(RemoteValuesServerTest, AGoodFetchAfterTheThrottleEndsClearsIt) {
    auto client = Client(server.Url("/config.json"));
    failWith = 429;
    ASSERT_EQ(Fetch(*client), FetchOutcome::Faulted);
    ASSERT_EQ(client->Info().Reason, FetchFailureReason::Throttled);
    failWith = 0;
    // The server said 120 seconds, so this is one second past the window.
    now += 121s;
    EXPECT_EQ(Fetch(*client), FetchOutcome::Completed);
    EXPECT_EQ(client->Info().Status, LastFetchStatus::Success);
    // A success clears the whole record of the failure: the reason goes back to Unknown and the
    // end time to TimePoint{}.
    EXPECT_EQ(client->Info().Reason, FetchFailureReason::Unknown);
    EXPECT_EQ(client->Info().ThrottledEndTime, TimePoint{});
    EXPECT_TRUE(client->Activate());
}

TEST_F(RemoteValuesServerTest, TheRequestRunsOnAWorkerWhileFramesGoOn) {
    server.Http().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
        server.Hold();
        res.set_content(DOCUMENT, "application/json");
    });
    auto client = Client(server.Url("/held"));
    std::optional<FetchOutcome> outcome;
    client->Fetch(0s, [&](FetchOutcome o) { outcome = o; });
    harness.Frames(3);  // the server still holds the answer
    EXPECT_FALSE(outcome);
    // The first fetch is still running, so the status is the same as before any fetch.
    EXPECT_EQ(client->Info().Status, LastFetchStatus::Pending);
    // Must come before WaitAll, which would otherwise wait for a worker whose answer is being held
    // back.
    server.Release();
    engine::Tasks::WaitAll();
    harness.Frames(1);
    EXPECT_EQ(outcome, FetchOutcome::Completed);
}

TEST_F(RemoteValuesServerTest, AClientGoneBeforeItsResultCallsNobody) {
    bool called = false;
    {
        auto client = Client(server.Url("/config.json"));
        // The client is destroyed at the end of this block, with its request possibly still under
        // way.
        client->Fetch(0s, [&](FetchOutcome) { called = true; });
    }
    {
        // A refusal inside a throttle window is answered on a later frame too.
        auto client = Client(server.Url("/config.json"));
        failWith = 429;
        ASSERT_EQ(Fetch(*client), FetchOutcome::Faulted);
        // The helper call above opened a throttle window, so this fetch is refused without a
        // request, and the client goes before the frame that would report it.
        client->Fetch(0s, [&](FetchOutcome) { called = true; });
    }
    // Gives a late result its chance to arrive; without the wait and the frames, the check below
    // would pass before anything could have called back.
    engine::Tasks::WaitAll();
    harness.Frames(2);
    EXPECT_FALSE(called);
}

TEST_F(RemoteValuesClientTest, ReadsFileDocumentsAndRefusesBadOnesWhole) {
    testing_support::TempFolder folder;
    // Replaces a file of the same name, which the end of the test relies on. The stream is a
    // temporary, so the file is closed before the path is returned, and binary mode keeps the
    // bytes as given.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    std::string good = write("good.json", DOCUMENT);
    auto client = Client(good);
    ASSERT_EQ(Fetch(*client), FetchOutcome::Completed);
    ASSERT_TRUE(client->Activate());

    struct Case {
        const char* name;
        std::string location;
        const char* detail;
    };
    // The 40 arrays and the object around them make 41 levels.
    std::string deep = "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}";
    // Two of the bad documents begin with a good value, 99, so a client that kept what it had read
    // before the fault would show it in ActiveKeys.
    const std::vector<Case> cases = {
        {"malformed", write("bad.json", R"({"interstitial_time_gap": 99, "x": )"), "not JSON"},
        {"empty", write("empty.json", ""), "empty"},
        {"not an object", write("list.json", "[1,2,3]"), "array"},
        {"null value", write("null.json", R"({"interstitial_time_gap": 99, "x": null})"), "null"},
        {"huge", write("huge.json", "{\"a\":\"" + std::string(MAX_DOCUMENT_BYTES, 'x') + "\"}"),
         "larger than"},
        {"deep", write("deep.json", deep), "deeper than"},
        {"missing", (folder / "absent.json").string(), "no file"},
        {"a folder", folder.Path().string(), "no file"},
        {"unsupported scheme", "ftp://127.0.0.1/config.json", "not a supported source"},
        {"file URL of another machine", "file://elsewhere/tmp/a.json", "no local file"},
    };
    for (const auto& c : cases) {
        auto bad = Client(c.location);
        errors.clear();
        EXPECT_EQ(Fetch(*bad), FetchOutcome::Faulted) << c.name;
        EXPECT_THAT(bad->Info().Detail, HasSubstr(c.detail)) << c.name;
        EXPECT_EQ(errors.size(), 1u) << c.name;
        EXPECT_FALSE(bad->Activate()) << c.name;
        EXPECT_THAT(bad->ActiveKeys(), IsEmpty()) << c.name;
    }

    // The same client pointed at a file that turns bad keeps its document.
    write("good.json", R"({"interstitial_time_gap": 99, "x": )");
    // The file now starts with 99 and then breaks off. The client must keep 45 from its first
    // document.
    EXPECT_EQ(Fetch(*client), FetchOutcome::Faulted);
    EXPECT_FALSE(client->Activate());
    EXPECT_EQ(Text(*client, "interstitial_time_gap"), "45");

    write("good.json", SECOND_DOCUMENT);
    auto byUrl = Client("file://" + good);
    EXPECT_EQ(Fetch(*byUrl), FetchOutcome::Completed);
    EXPECT_TRUE(byUrl->Activate());
    EXPECT_EQ(Text(*byUrl, "interstitial_time_gap"), "20");
}
