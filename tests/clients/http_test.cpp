#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/clients/Http.h"
#include "sdk/clients/Url.h"
#include "tests/clients/LocalServer.h"

using Korvex::Clients::HttpFailure;
using Korvex::Clients::HttpGet;
using Korvex::Clients::HttpHeaders;
using Korvex::Clients::HttpOptions;
using Korvex::Clients::HttpPostJson;
using Korvex::Clients::HttpResponse;
using testing::HasSubstr;

namespace {

using namespace std::chrono_literals;

class HttpTest : public testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("ETag", "\"v7\"");
            res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
            res.set_content("hello", "text/plain");
        });
        http.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            posted = req.body;
            postedType = req.get_header_value("Content-Type");
            res.status = 202;
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        http.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/echo"));
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("late", "text/plain");
        });
        http.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "application/octet-stream",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("{\"a\":", 5);
                                         return false;  // hangs up 95 bytes short
                                     });
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "application/octet-stream");
        });
        server.Start();
    }

    testing_support::LocalServer server;
    std::string posted, postedType;
};

}  // namespace

TEST_F(HttpTest, GetBringsBackStatusHeadersAndBody) {
    HttpResponse r = HttpGet(server.Url("/echo"), {{"X-Token", "abc"}});
    ASSERT_TRUE(r.Answered()) << r.Error;
    EXPECT_TRUE(r.IsSuccess());
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "hello");
    EXPECT_EQ(r.Header("etag"), "\"v7\"");  // names compare without case
    EXPECT_EQ(r.Header("X-Seen-Token"), "abc");
    EXPECT_EQ(r.Header("X-Absent"), std::nullopt);
}

TEST_F(HttpTest, FollowsRedirectsAndKeepsOnlyTheFinalHeaders) {
    HttpResponse r = HttpGet(server.Url("/moved"));
    ASSERT_TRUE(r.IsSuccess()) << r.Error;
    EXPECT_EQ(r.Body, "hello");
    EXPECT_EQ(r.Header("Location"), std::nullopt);
}

TEST_F(HttpTest, PostSendsTheJsonBody) {
    HttpResponse r = HttpPostJson(server.Url("/collect"), R"({"events":[1,2]})");
    ASSERT_TRUE(r.Answered()) << r.Error;
    EXPECT_EQ(r.Status, 202);
    EXPECT_EQ(posted, R"({"events":[1,2]})");
    EXPECT_EQ(postedType, "application/json");
}

TEST_F(HttpTest, AnErrorStatusIsAnAnswerButNoSuccess) {
    HttpResponse r = HttpGet(server.Url("/missing"));
    EXPECT_TRUE(r.Answered());
    EXPECT_FALSE(r.IsSuccess());
    EXPECT_EQ(r.Status, 404);
}

TEST_F(HttpTest, FailuresSayWhatWentWrong) {
    struct Case {
        const char* name;
        std::string url;
        HttpHeaders headers;
        HttpOptions options;
        HttpFailure failure;
    };
    HttpOptions quick;
    quick.TotalTimeout = 300ms;
    HttpOptions small;
    small.MaxBodyBytes = 1000;
    const std::vector<Case> cases = {
        {"slow answer", server.Url("/slow"), {}, quick, HttpFailure::Timeout},
        {"truncated body", server.Url("/cut"), {}, {}, HttpFailure::Truncated},
        {"body past the cap", server.Url("/big"), {}, small, HttpFailure::TooLarge},
        {"nobody listening", testing_support::ClosedPortUrl(), {}, {}, HttpFailure::Connect},
        {"not http", "ftp://127.0.0.1/x", {}, {}, HttpFailure::BadRequest},
        {"header with a line break",
         server.Url("/echo"),
         {{"X-Token", "a\r\nX-Evil: 1"}},
         {},
         HttpFailure::BadRequest},
        {"header without a name", server.Url("/echo"), {{"", "a"}}, {}, HttpFailure::BadRequest},
    };
    for (const auto& c : cases) {
        HttpResponse r = HttpGet(c.url, c.headers, c.options);
        EXPECT_EQ(r.Failure, c.failure) << c.name << ": " << r.Error;
        EXPECT_FALSE(r.Answered()) << c.name;
        EXPECT_FALSE(r.Error.empty()) << c.name;
        EXPECT_TRUE(r.Body.empty()) << c.name;  // never half a body
    }
}

TEST(HttpRetryAfter, ReadsSecondsOrADateAgainstTheServersClock) {
    struct Case {
        const char* name;
        HttpHeaders headers;
        std::optional<std::chrono::seconds> wait;
    };
    const char* sent = "Wed, 21 Oct 2026 07:28:00 GMT";
    const std::vector<Case> cases = {
        {"seconds", {{"Retry-After", "120"}}, 120s},
        {"zero", {{"Retry-After", " 0 "}}, 0s},
        {"date", {{"Date", sent}, {"retry-after", "Wed, 21 Oct 2026 07:29:30 GMT"}}, 90s},
        {"date already past", {{"Date", sent}, {"Retry-After", "Wed, 21 Oct 2026 07:00:00 GMT"}}, 0s},
        {"huge", {{"Retry-After", "99999999999999999999999"}}, std::chrono::seconds::max()},
        {"negative", {{"Retry-After", "-5"}}, std::nullopt},
        {"garbage", {{"Retry-After", "soon"}}, std::nullopt},
        {"absent", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        r.Status = 429;
        r.Headers = c.headers;
        EXPECT_EQ(r.RetryAfter(), c.wait) << c.name;
    }
}

TEST(Url, TellsSchemesAndFilePathsApart) {
    using namespace Korvex::Clients;
    EXPECT_TRUE(IsHttpUrl("HTTPS://example.invalid/a"));
    EXPECT_TRUE(IsHttpUrl("http://127.0.0.1/"));
    EXPECT_FALSE(IsHttpUrl("/tmp/http://x"));
    EXPECT_EQ(UrlScheme("assets/data/remote_config.json"), std::nullopt);
    EXPECT_EQ(UrlScheme("File:///tmp/a"), "file");
    EXPECT_EQ(UrlScheme("://x"), std::nullopt);
    EXPECT_EQ(FileUrlPath("file:///tmp/remote%20config.json"), "/tmp/remote config.json");
    EXPECT_EQ(FileUrlPath("file://localhost/tmp/a.json"), "/tmp/a.json");
    EXPECT_EQ(FileUrlPath("file://elsewhere/tmp/a.json"), std::nullopt);
    EXPECT_EQ(FileUrlPath("file:///tmp/a%00b"), std::nullopt);
    EXPECT_EQ(FileUrlPath("http://x/a"), std::nullopt);
    EXPECT_EQ(FileUrlPath("file://LocalHost/a.json?v=2#top"), "/a.json");
    EXPECT_EQ(FileUrlPath("file:///tmp/a%2"), std::nullopt);
    EXPECT_EQ(FileUrlPath("file:///tmp/a%zz"), std::nullopt);
    EXPECT_EQ(FileUrlPath("file://localhost"), std::nullopt);
}

TEST(Url, LogLinesCarryNoCredentialsOrQuery) {
    using Korvex::Clients::UrlForLog;
    EXPECT_EQ(UrlForLog("https://user:secret@config.example.invalid:8443/v1/doc.json?key=K#frag"),
              "https://config.example.invalid:8443/v1/doc.json");
    EXPECT_THAT(UrlForLog("http://[::1"), HasSubstr("malformed"));
}
