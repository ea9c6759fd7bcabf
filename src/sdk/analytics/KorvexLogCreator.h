#pragma once

#include <string>

#include "sdk/analytics/KorvexAppLogs.h"

// The ad events as the ad policy sends them, with the level and mode of the kernel's parameter
// source.
class KorvexLogCreator {
public:
    static KorvexLogShowInterstitial CreateDefaultLogInterstitial(const std::string& placement);
    static KorvexLogShowInterstitial CreateDefaultLogInterstitial(ParameterValue placement);
    // `extra` is copied after the event's own parameters.
    static KorvexLogVideoRewarded CreateDefaultLogRewarded(const std::string& placement,
                                                           const std::string& itemType,
                                                           const std::string& itemId,
                                                           const LogParameters& extra = {});
    static KorvexLogVideoRewarded CreateDefaultLogRewarded(ParameterValue placement,
                                                           const std::string& itemType,
                                                           const std::string& itemId);
};
