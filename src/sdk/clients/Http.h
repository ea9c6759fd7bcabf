#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvex::Clients {

// Plain blocking HTTP for the SDK clients (remote values, analytics upload). Every call makes its
// own connection and keeps nothing between calls, so it is safe on any thread; run it on a worker,
// never on the main thread.

struct HttpHeader {
    std::string Name;
    std::string Value;
};
using HttpHeaders = std::vector<HttpHeader>;

struct HttpOptions {
    std::chrono::milliseconds ConnectTimeout{5000};
    // The whole request, connection included.
    std::chrono::milliseconds TotalTimeout{10000};
    // A longer body fails the request (HttpFailure::TooLarge); 0 takes any size.
    std::size_t MaxBodyBytes = 0;
};

// Why a request brought back no whole answer.
enum class HttpFailure {
    None,
    BadRequest,  // not an http:// or https:// URL, or a header that would split the request
    Connect,     // name not resolved, connection refused or reset, TLS failure
    Timeout,
    Truncated,  // the connection closed before the announced body was complete
    TooLarge,
    Other,
};

struct HttpResponse {
    HttpFailure Failure = HttpFailure::None;
    // One line saying what went wrong; empty when an answer arrived whole (whatever its status).
    std::string Error;
    // The final answer's status; 0 when none arrived.
    long Status = 0;
    // The final answer's headers in the order sent (those of redirects are dropped).
    HttpHeaders Headers;
    std::string Body;

    bool Answered() const { return Failure == HttpFailure::None; }
    bool IsSuccess() const { return Answered() && Status >= 200 && Status < 300; }
    // The first header of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
    // The wait a 429 or 503 answer asks for with Retry-After (seconds or an HTTP date, the date
    // measured against the answer's own Date when it has one); nullopt when absent or unreadable.
    std::optional<std::chrono::seconds> RetryAfter() const;
};

HttpResponse HttpGet(const std::string& url, const HttpHeaders& headers = {},
                     const HttpOptions& options = {});
// Sends `json` with "Content-Type: application/json".
HttpResponse HttpPostJson(const std::string& url, std::string_view json, const HttpHeaders& headers = {},
                          const HttpOptions& options = {});

}  // namespace Korvex::Clients
