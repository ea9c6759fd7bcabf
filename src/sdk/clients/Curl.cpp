#include "sdk/clients/Curl.h"

namespace Korvex::Clients {

const engine::LazyLibrary::Opened<CurlApi>& Curl() {
    // curl_global_init must not race with any other curl call, so it runs inside the same one-time
    // initialisation, before anyone gets the table.
    static const auto& curl = []() -> const engine::LazyLibrary::Opened<CurlApi>& {
        const auto& opened = ENGINE_LAZY_OPEN(CurlApi, "libcurl.so.4", KX_CURL_FUNCTIONS);
        if (opened.Functions) opened.Functions->curl_global_init(CURL_GLOBAL_DEFAULT);
        return opened;
    }();
    return curl;
}

}  // namespace Korvex::Clients
