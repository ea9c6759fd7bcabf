#include "sdk/clients/Curl.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Korvex::Clients {

const engine::LazyLibrary::Opened<CurlApi>& Curl() {
    // curl_global_init must not race with any other curl call, so it runs inside the same one-time
    // initialisation, before anyone gets the table. A library that opened but could not initialise
    // counts as missing: no client may use it.
    static const auto& curl = []() -> const engine::LazyLibrary::Opened<CurlApi>& {
        const auto& opened = ENGINE_LAZY_OPEN(CurlApi, "libcurl.so.4", KX_CURL_FUNCTIONS);
        if (!opened.Functions) return opened;
        CURLcode code = opened.Functions->curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code == CURLE_OK) return opened;
        static const engine::LazyLibrary::Opened<CurlApi> failed{
            nullptr,
            fmt::format("libcurl.so.4 could not initialise: {}", opened.Functions->curl_easy_strerror(code))};
        engine::Log::Error("{}", failed.Error);
        return failed;
    }();
    return curl;
}

}  // namespace Korvex::Clients
