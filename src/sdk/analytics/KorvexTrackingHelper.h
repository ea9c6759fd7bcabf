#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/analytics/BaseKorvexAnalyticLog.h"

// The typed pipeline's queue and its helpers.
class KorvexTrackingHelper {
public:
    // Typed events posted before the pipeline could send them, oldest first.
    static inline std::vector<std::unique_ptr<BaseKorvexAnalyticLog>> NotReadyQueues;

    // Ad network names by a piece of the adapter's name, tried in this order: the first key the
    // piece contains wins ("max" before "facebook", "google" last).
    static const std::vector<std::pair<std::string_view, std::string_view>>& mediationDict();

    // The network an ad came from, by the last dotted piece of its adapter name (in lower case);
    // with no match or no name, the platform's own. A platform outside AdsPlatform is a
    // programming error: it throws.
    static std::string GetNetworkName(std::string_view fullNetworkName, AdsPlatform platform);

    // Sends the queue, in order, once the pipeline may send; otherwise leaves it as it is.
    static void TryToPostQueues();

    // The device's reachability as sent with every typed event.
    static network_connect_type ConnectType();

    // Back to a fresh process (World::Reset does this).
    static void ResetShared();
};
