#pragma once

#include <string>

namespace Velloran {

// The shell's calls into the SDK's analytics façade and ad policy. Each is named after the
// operation it stands for and, until that service exists, records what it was asked for
// (automation "outbound" events) so scenarios can see it. Remote values are read through
// RemoteConfigHelper and the preference wrappers of the SDK.
namespace SdkCalls {

// EventTracking
void SetCurrentScreenName(const std::string& screenName, const std::string& screenClass);
void LogEventShowShop(const std::string& action);
void EarnVirtualCurrency(const std::string& virtualCurrencyName, double value, const std::string& placement,
                         const std::string& itemType, const std::string& itemId);
void SpendVirtualCurrency(const std::string& virtualCurrencyName, double value, const std::string& placement,
                          const std::string& itemType, const std::string& itemId);
void LogEventAppflyerShowInter(const std::string& placement);

// AdsManager.ShowInterstitial(placementName, isOnFocus, level, logs): true when an ad was shown.
bool ShowInterstitial(const std::string& placementName, bool isOnFocus, int level);

}  // namespace SdkCalls
}  // namespace Velloran
