/*
 * Sends one blocking GET or JSON POST through a libcurl opened at run time, and reports failures
 * inside the returned response. Both public functions lead to Perform, which checks the URL and
 * headers, sets up a new curl handle and lets two callbacks fill a Transfer on its stack.
 * Afterwards curl's result code is sorted into a few kinds of failure. The finished response can
 * be asked for a header or for the delay in Retry-After, which needs curl again when it is given
 * as a date.
 */
#include "sdk/clients/Http.h"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "sdk/clients/Curl.h"
#include "sdk/clients/Strings.h"
#include "sdk/clients/Url.h"

namespace Korvex::Clients {

namespace {

using Strings::EqualNoCase;
using Strings::Trim;

// Carries the function table because curl's functions are reached through the library opened at
// run time.
struct EasyDeleter {
    const CurlApi* curl = nullptr;
    void operator()(CURL* c) const { curl->curl_easy_cleanup(c); }
};
struct ListDeleter {
    const CurlApi* curl = nullptr;
    void operator()(curl_slist* l) const { curl->curl_slist_free_all(l); }
};

// What the callbacks fill while the transfer runs.
struct Transfer {
    HttpResponse response;
    // Zero means no limit.
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Tested before appending, so the stored body stays within the limit. With a limit of 1000 and
    // 900 bytes held, a piece of 100 fits and one of 200 stops the transfer.
    if (t.maxBody && t.response.Body.size() + n > t.maxBody) {
        // Returning fewer bytes than were offered makes curl end with a write error; this flag
        // lets Perform tell the size limit from other write errors.
        t.tooLarge = true;
        return 0;  // stops the transfer
    }
    t.response.Body.append(data, n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::string_view line = Trim(std::string_view(data, n));
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer (after a redirect or a 100 Continue): only the last one's headers count.
        t.response.Headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        // Repeated headers are kept as separate entries in the order they came. Lines without a
        // colon, such as the blank one that ends the headers, are skipped.
        t.response.Headers.push_back(
            {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return n;
}

// A line break inside a name or value would end the header early and start another one.
bool SplitsRequest(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Codes not listed, such as too many redirects, become Other.
HttpFailure Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpFailure::BadRequest;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpFailure::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_PARTIAL_FILE:
            return HttpFailure::Truncated;
        default:
            return HttpFailure::Other;
    }
}

HttpResponse Fail(HttpFailure failure, std::string error) {
    HttpResponse r;
    r.Failure = failure;
    r.Error = std::move(error);
    return r;
}

// A null postJson means GET. The body, the URL and everything handed to curl by pointer must stay
// alive until curl_easy_perform returns.
HttpResponse Perform(const std::string& url, const std::string_view* postJson, const HttpHeaders& headers,
                     const HttpOptions& options) {
    if (!IsHttpUrl(url)) return Fail(HttpFailure::BadRequest, "not an http:// or https:// URL");
    const auto& library = Curl();
    if (!library.Functions) return Fail(HttpFailure::Other, "libcurl could not be opened: " + library.Error);
    const CurlApi& api = *library.Functions;
    std::unique_ptr<CURL, EasyDeleter> curl(api.curl_easy_init(), EasyDeleter{&api});
    if (!curl) return Fail(HttpFailure::Other, "could not start a request");

    std::unique_ptr<curl_slist, ListDeleter> list(nullptr, ListDeleter{&api});
    auto add = [&](const std::string& line) {
        // On failure curl returns null and leaves the old list as it was, still owned here. On
        // success the result includes the old entries, so ownership is released before the reset,
        // which would otherwise free them.
        curl_slist* grown = api.curl_slist_append(list.get(), line.c_str());
        if (!grown) return false;
        (void)list.release();
        list.reset(grown);
        return true;
    };
    for (const auto& h : headers) {
        if (h.Name.empty() || h.Name.find(':') != std::string::npos || SplitsRequest(h.Name) ||
            SplitsRequest(h.Value))
            return Fail(HttpFailure::BadRequest, "a request header is empty or not a single line");
        if (!add(h.Name + ": " + h.Value)) return Fail(HttpFailure::Other, "out of memory for headers");
    }

    Transfer t;
    t.maxBody = options.MaxBodyBytes;
    // Starts out zeroed, because curl may fail without writing a message and the first character
    // is tested later.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    api.curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The library is chosen at run time: one too old to restrict the protocols must not follow a
    // redirect to file:// or anything else, so the request is refused instead.
    if (api.curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        api.curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        return Fail(HttpFailure::Other, "this libcurl cannot restrict requests to http and https");
    api.curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    api.curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: we run on worker threads
    // The option functions take variable arguments, so numbers must be passed as exactly the type
    // curl reads, here long.
    api.curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.ConnectTimeout.count()));
    api.curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.TotalTimeout.count()));
    api.curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
    api.curl_easy_setopt(c, CURLOPT_USERAGENT, "Velloran");
    api.curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    api.curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    api.curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    api.curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    api.curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    // An "Expect:" line with nothing after the colon tells curl to leave that header out.
    if (postJson) {
        // No "Expect: 100-continue": collectors rarely answer it and curl would wait a second.
        if (!add("Content-Type: application/json") || !add("Expect:"))
            return Fail(HttpFailure::Other, "out of memory for headers");
        api.curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying the bytes. The size is given separately because
        // a string_view need not end in a zero.
        api.curl_easy_setopt(c, CURLOPT_POSTFIELDS, postJson->data());
        api.curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postJson->size()));
    }
    if (list) api.curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

    CURLcode code = api.curl_easy_perform(c);
    HttpResponse& r = t.response;
    // Read even after a failure, since a transfer that broke off in the body may already have a
    // status.
    api.curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.Status);
    // Comes before the general case, because Classify would turn the write error into Other.
    if (code == CURLE_WRITE_ERROR && t.tooLarge) {
        r.Failure = HttpFailure::TooLarge;
        r.Error = fmt::format("body larger than {} bytes", t.maxBody);
    } else if (code != CURLE_OK) {
        r.Failure = Classify(code);
        // Curl's own message is preferred for its detail; the general text for the code is the
        // fallback.
        r.Error = errorText[0] ? std::string(Trim(errorText)) : api.curl_easy_strerror(code);
    }
    if (!r.Answered()) r.Body.clear();
    // The name is a reference into the Transfer, so a plain return would copy the whole body.
    return std::move(r);
}

}  // namespace

// Ignores case in the name, and gives the first match when a header is repeated.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& h : Headers)
        if (EqualNoCase(h.Name, name)) return h.Value;
    return std::nullopt;
}

std::optional<std::chrono::seconds> HttpResponse::RetryAfter() const {
    auto header = Header("Retry-After");
    if (!header) return std::nullopt;
    std::string_view value = Trim(*header);
    if (value.empty()) return std::nullopt;
    // The header holds either a number of seconds or a date. "120" is taken here as 120 seconds; a
    // value with any other character goes on to the date reader.
    if (value.find_first_not_of("0123456789") == std::string_view::npos) {
        std::int64_t seconds = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // A number too large for 64 bits still means a very long wait, so it becomes the longest
        // duration and not an unreadable header.
        if (ec == std::errc::result_out_of_range) return std::chrono::seconds::max();
        if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return std::chrono::seconds(seconds);
    }
    const CurlApi* curl = Curl().Functions.get();
    if (!curl) return std::nullopt;  // no date reader: as if the header were unreadable
    std::time_t until = curl->curl_getdate(std::string(value).c_str(), nullptr);
    if (until == -1) return std::nullopt;
    // Against the server's clock when it says what time it is, so a wrong local clock does not count.
    std::time_t now = std::time(nullptr);
    // With a retry time of 12:00:30 and a Date of 12:00:00 the answer is 30 seconds, whatever the
    // local clock says. Without a readable Date the local clock is used.
    if (auto date = Header("Date"))
        if (std::time_t sent = curl->curl_getdate(date->c_str(), nullptr); sent != -1) now = sent;
    // A date already past gives zero, meaning retry at once, and not a negative wait.
    return std::chrono::seconds(until > now ? until - now : 0);
}

HttpResponse HttpGet(const std::string& url, const HttpHeaders& headers, const HttpOptions& options) {
    return Perform(url, nullptr, headers, options);
}

HttpResponse HttpPostJson(const std::string& url, std::string_view json, const HttpHeaders& headers,
                          const HttpOptions& options) {
    // Passing the address of the view is what makes Perform send a POST.
    return Perform(url, &json, headers, options);
}

}  // namespace Korvex::Clients
