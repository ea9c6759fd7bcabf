/*
 * Turns each analytics or ad call into an "outbound" automation event and does nothing more. Each
 * function packs its arguments under fixed keys and passes them to Note, which adds the name of
 * the call and records the event.
 */
#include "shell/SdkCalls.h"

#include "engine/automation/Commands.h"

namespace Velloran::SdkCalls {
namespace {

using engine::automation::Json;

// Takes the arguments by value so it can add to them and move them on. "call" is written last and
// would replace an argument of the same name.
void Note(const char* call, Json args = Json::object()) {
    args["call"] = call;
    engine::automation::Record("outbound", std::move(args));
}

}  // namespace

void SetCurrentScreenName(const std::string& screenName, const std::string& screenClass) {
    // A brace list becomes a JSON object only if each entry is a pair that starts with a string.
    // Otherwise it becomes an array, and setting "call" on it throws.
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
    // No ad has been shown, so the answer is false whatever the placement.
    return false;
}

}  // namespace Velloran::SdkCalls
