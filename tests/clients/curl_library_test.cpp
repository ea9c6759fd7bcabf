// libcurl is opened by the first request, not at start. Each check runs in a freshly started copy of
// this test binary (a death test in the "threadsafe" style re-executes it), since an earlier test in
// the same process may already have opened libcurl.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "sdk/clients/Http.h"
#include "sdk/clients/Url.h"
#include "tests/clients/LocalServer.h"
#include "tests/support/ScopedEnv.h"

using Korvex::Clients::HttpFailure;
using Korvex::Clients::HttpGet;
using Korvex::Clients::HttpResponse;

namespace {

bool LibcurlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl.so") != std::string::npos) return true;
    return false;
}

const char* YesNo(bool b) {
    return b ? "yes" : "no";
}

// What a request gave, in a few words the parent can match.
std::string Outcome(const HttpResponse& r) {
    return r.Failure == HttpFailure::Connect ? "connect failure"
           : r.Failure == HttpFailure::Other ? "other failure: " + r.Error
                                             : "unexpected: " + r.Error;
}

// Each writes one report line for the parent to match, then ends the child.
[[noreturn]] void RequestAndReport() {
    bool before = LibcurlMapped();
    HttpResponse r = HttpGet(testing_support::ClosedPortUrl());
    std::fprintf(stderr, "before: %s; request: %s; after: %s\n", YesNo(before), Outcome(r).c_str(),
                 YesNo(LibcurlMapped()));
    std::_Exit(0);
}

[[noreturn]] void ReportWithoutLibcurl() {
    HttpResponse first = HttpGet(testing_support::ClosedPortUrl());
    HttpResponse second = Korvex::Clients::HttpPostJson(testing_support::ClosedPortUrl(), "{}");
    HttpResponse dated;
    dated.Status = 503;
    dated.Headers = {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}};
    std::fprintf(stderr, "first: %s|\nsecond: %s|\nlog url: %s\nretry date read: %s\nfile url: %s\n",
                 Outcome(first).c_str(), Outcome(second).c_str(),
                 Korvex::Clients::UrlForLog("https://u:p@example.com/x?key=1").c_str(),
                 YesNo(dated.RetryAfter().has_value()),
                 Korvex::Clients::FileUrlPath("file:///tmp/remote%20values.json").value_or("none").c_str());
    std::_Exit(0);
}

}  // namespace

TEST(CurlLibrary, IsOpenedByTheFirstRequestOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RequestAndReport(), testing::ExitedWithCode(0),
                "before: no; request: connect failure; after: yes");
}

// A libcurl.so.4 that is no library, found first through LD_LIBRARY_PATH, stands in for a machine
// without libcurl.
TEST(CurlLibrary, WithoutItARequestFailsWithOneLineAndNothingElseBreaks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::ScopedEnv path("LD_LIBRARY_PATH", VELLORAN_BROKEN_LIBCURL_DIR);
    EXPECT_EXIT(ReportWithoutLibcurl(), testing::ExitedWithCode(0),
                "first: other failure: libcurl could not be opened: [^\n]*libcurl.so.4[^\n]*\\|\n"
                "second: other failure: libcurl could not be opened: [^\n]*\\|\n"
                "log url: \\(a malformed URL\\)\n"
                "retry date read: no\n"
                "file url: /tmp/remote values.json");
}
