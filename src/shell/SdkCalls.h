#pragma once

#include <string>
#include <string_view>

namespace Velloran {

// The shell's calls into the SDK: the analytics façade, the ad policy and remote configuration.
// Each is named after the operation it stands for and, until that service exists, records what it
// was asked for (automation "outbound" events) so scenarios can see it. Remote reads answer from
// values set here, else the registered defaults.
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

// RemoteConfigHelper
int GetInt(std::string_view key);
float GetFloat(std::string_view key);
// Sets the value a later fetch would have brought (tests, developer tools).
void SetRemoteValue(std::string_view key, double value);
void ClearRemoteValues();

}  // namespace SdkCalls
}  // namespace Velloran
