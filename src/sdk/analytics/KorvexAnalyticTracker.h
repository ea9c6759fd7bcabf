#pragma once

#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsNames.h"

// The typed pipeline's state and ad revenue.
class KorvexAnalyticTracker {
public:
    // The advertising lifetime value: a float preference and a user property of this name.
    static constexpr const char* LTV_KEY = "kx_ltv_iaa";
    // Smaller changes of the lifetime value are neither stored nor reported.
    static constexpr double LTV_THRESHOLD = 0.0001;

    // The pipeline may send typed events: set by the first successful remote fetch.
    static inline bool FirebaseReady = false;
    // The placements of the last interstitial and rewarded requests (the ad policy writes them).
    static inline std::string InterstitialLogName;
    static inline std::string RewardedLogName;

    // One paid ad impression: "paid_ad_impression" to analytics (once the pipeline is ready), the
    // revenue to attribution, and the lifetime value grows. A platform outside AdsPlatform is a
    // programming error: it throws.
    static void LogRevenue(AdsPlatform platform, std::string_view adapter, double revenue,
                           std::string_view precision, AdTypeLog adType, std::string_view fb_instance_id,
                           std::string_view placement, std::string_view currencyCode);

    // A user property straight to the analytics client (the typed pipeline's own bookkeeping).
    static void SetUserProperty(std::string_view name, std::string_view value);

    // Back to a fresh process (World::Reset does this).
    static void ResetShared();
};
