/*
 * Sorts locations by scheme, turns file URLs into local paths and shortens URLs for the log.
 * IsHttpUrl and FileUrlPath both build on UrlScheme, which does the lower-casing and checks the
 * scheme's characters. Only UrlForLog needs libcurl, through Parse and Part.
 */
#include "sdk/clients/Url.h"

#include <memory>

#include "sdk/clients/Curl.h"
#include "sdk/clients/Strings.h"

namespace Korvex::Clients {

namespace {

// The handle carries the function table it was made with, so Part and UrlForLog take it from
// there. The table is null only beside a null handle, for which unique_ptr does not call the
// deleter.
struct UrlDeleter {
    const CurlApi* curl = nullptr;
    void operator()(CURLU* u) const { curl->curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Null when `url` does not parse, or when libcurl cannot be opened.
UrlHandle Parse(const std::string& url) {
    const CurlApi* curl = Curl().Functions.get();
    if (!curl) return nullptr;
    UrlHandle u(curl->curl_url(), UrlDeleter{curl});
    // The flag lets URLs parse even when this libcurl does not support their scheme.
    if (!u || curl->curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        u.reset();
    return u;
}

// `u` must not be null, because its function table is used unchecked. libcurl allocates the text,
// so it is copied and then released with curl_free.
std::optional<std::string> Part(const UrlHandle& u, CURLUPart part, unsigned flags = 0) {
    const CurlApi& curl = *u.get_deleter().curl;
    char* text = nullptr;
    if (curl.curl_url_get(u.get(), part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl.curl_free(text);
    return out;
}

bool SchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> UrlScheme(std::string_view location) {
    auto end = location.find("://");
    // A location that starts with "://" is refused here, which also keeps scheme.front() below
    // valid.
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    std::string scheme;
    for (char c : location.substr(0, end)) {
        if (!SchemeChar(c)) return std::nullopt;
        scheme += Strings::Lower(c);
    }
    if (scheme.front() < 'a' || scheme.front() > 'z') return std::nullopt;
    return scheme;
}

bool IsHttpUrl(std::string_view location) {
    auto scheme = UrlScheme(location);
    return scheme && (*scheme == "http" || *scheme == "https");
}

// Read without libcurl, so a local file keeps working on a machine that lacks it.
std::optional<std::string> FileUrlPath(const std::string& url) {
    if (UrlScheme(url) != "file") return std::nullopt;
    std::string_view rest = std::string_view(url).substr(url.find("://") + 3);
    // The query and fragment are cut before decoding, so an escaped "%3F" stays in the path as a
    // question mark.
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !Strings::EqualNoCase(host, "localhost")) return std::nullopt;
    std::string path;
    for (std::size_t i = slash; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        auto hex = [&](std::size_t at) -> int {
            if (at >= rest.size()) return -1;
            char c = rest[at];
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        int high = hex(i + 1), low = hex(i + 2);
        // "%41" gives 4 and 1, so 4 * 16 + 1 = 65, the letter A. A cut-off escape such as "%4" at
        // the end fails, and so does "%00", whose zero byte would end the path early in C calls.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string UrlForLog(const std::string& url) {
    UrlHandle u = Parse(url);
    if (!u) return "(a malformed URL)";
    // Setting a part to null removes it from the handle; the URL is then put together again from
    // what remains.
    for (CURLUPart part :
         {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY, CURLUPART_FRAGMENT})
        u.get_deleter().curl->curl_url_set(u.get(), part, nullptr, 0);
    return Part(u, CURLUPART_URL).value_or("(a malformed URL)");
}

}  // namespace Korvex::Clients
