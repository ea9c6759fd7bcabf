#pragma once

#include <curl/curl.h>

#include "engine/platform/LazyLibrary.h"

// libcurl, opened the first time a client needs it: linked, it and the two dozen libraries it
// brings were loaded at every start, though most runs never make a request.
namespace Korvex::Clients {

// clang-format off
#define KX_CURL_FUNCTIONS(X) \
    X(curl_global_init) \
    X(curl_easy_init) \
    X(curl_easy_cleanup) \
    X(curl_easy_setopt) \
    X(curl_easy_perform) \
    X(curl_easy_getinfo) \
    X(curl_easy_strerror) \
    X(curl_slist_append) \
    X(curl_slist_free_all) \
    X(curl_getdate) \
    X(curl_url) \
    X(curl_url_cleanup) \
    X(curl_url_set) \
    X(curl_url_get) \
    X(curl_free)
// clang-format on
ENGINE_LAZY_TABLE(CurlApi, KX_CURL_FUNCTIONS)

// libcurl's functions, opened and globally initialised on the first call from any thread; null
// Functions, and Error saying why, when the library cannot be opened or initialised.
const engine::LazyLibrary::Opened<CurlApi>& Curl();

}  // namespace Korvex::Clients
