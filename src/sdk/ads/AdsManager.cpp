#include "sdk/ads/AdsManager.h"

#include "engine/automation/Commands.h"

bool AdsManager::ShowInterstitial(const std::string& placementName, bool isOnFocus, int level) {
    engine::automation::Record("ad_request", {{"format", "interstitial"},
                                              {"placement", placementName},
                                              {"isOnFocus", isOnFocus},
                                              {"level", level}});
    return false;
}
