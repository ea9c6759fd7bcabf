#include "shell/SdkCalls.h"

#include <map>

#include "engine/automation/Commands.h"

namespace Velloran::SdkCalls {
namespace {

using engine::automation::Json;

void Note(const char* call, Json args = Json::object()) {
    args["call"] = call;
    engine::automation::Record("outbound", std::move(args));
}

// The defaults registered for the keys the shell reads.
const std::map<std::string, double, std::less<>>& Defaults() {
    static const std::map<std::string, double, std::less<>> defaults = {
        {"start_level_show_interstitial", 3},
        {"delay_after_in_load_before_ads", 1.0},
        {"delay_after_ads_to_action", 0.5},
    };
    return defaults;
}

std::map<std::string, double, std::less<>>& Fetched() {
    static std::map<std::string, double, std::less<>> values;
    return values;
}

double Read(std::string_view key) {
    if (auto it = Fetched().find(key); it != Fetched().end()) return it->second;
    if (auto it = Defaults().find(key); it != Defaults().end()) return it->second;
    return 0;
}

}  // namespace

void SetCurrentScreenName(const std::string& screenName, const std::string& screenClass) {
    Note("EventTracking.SetCurrentScreenName", {{"screenName", screenName}, {"screenClass", screenClass}});
}

void LogEventShowShop(const std::string& action) {
    Note("EventTracking.LogEventShowShop", {{"action", action}});
}

void EarnVirtualCurrency(const std::string& virtualCurrencyName, double value, const std::string& placement,
                         const std::string& itemType, const std::string& itemId) {
    Note("EventTracking.EarnVirtualCurrency", {{"name", virtualCurrencyName},
                                               {"value", value},
                                               {"placement", placement},
                                               {"itemType", itemType},
                                               {"itemId", itemId}});
}

void SpendVirtualCurrency(const std::string& virtualCurrencyName, double value, const std::string& placement,
                          const std::string& itemType, const std::string& itemId) {
    Note("EventTracking.SpendVirtualCurrency", {{"name", virtualCurrencyName},
                                                {"value", value},
                                                {"placement", placement},
                                                {"itemType", itemType},
                                                {"itemId", itemId}});
}

void LogEventAppflyerShowInter(const std::string& placement) {
    Note("EventTracking.LogEventAppflyerShowInter", {{"placement", placement}});
}

bool ShowInterstitial(const std::string& placementName, bool isOnFocus, int level) {
    Note("AdsManager.ShowInterstitial",
         {{"placement", placementName}, {"isOnFocus", isOnFocus}, {"level", level}});
    return false;
}

int GetInt(std::string_view key) {
    return static_cast<int>(Read(key));
}
float GetFloat(std::string_view key) {
    return static_cast<float>(Read(key));
}

void SetRemoteValue(std::string_view key, double value) {
    Fetched()[std::string(key)] = value;
}
void ClearRemoteValues() {
    Fetched().clear();
}

}  // namespace Velloran::SdkCalls
