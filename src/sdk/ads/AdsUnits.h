#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"

// Per-app configuration of the ad network wrapper, the "units" section of "data/ads": the app ids,
// the configured unit id of every format (Android and iOS), the network's test units and the test
// devices.
struct AdUnitIds {
    std::string banner, interstitial, rewarded, app_open, native_banner;
};

struct AdsUnits {
    static constexpr const char* RESOURCE = "data/ads";

    std::string androidAppId, iosAppId;
    AdUnitIds android, ios, test;
    std::vector<std::string> testDeviceIds;

    // The section of a document's text; a missing or wrong member is a one-line error naming it.
    static engine::Result<AdsUnits> Parse(std::string_view json);
    // The shipped file; an unreadable one is logged and gives empty units (no ad is requested).
    static AdsUnits Load();
};
