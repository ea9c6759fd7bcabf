#include "sdk/ads/AdsManager.h"

#include "engine/automation/Commands.h"

bool AdsManager::ShowInterstitial(const std::string& placementName, bool isOnFocus, int level) {
    engine::automation::Record("ad_request", {{"format", "interstitial"},
                                              {"placement", placementName},
                                              {"isOnFocus", isOnFocus},
                                              {"level", level}});
    return false;
}

// No ad network yet: no video is ever ready.
void AdsManager::ShowVideoAds(std::function<void()>, const std::string&, const LogParameters&) {}
bool AdsManager::IsVideoAdsReady() {
    return false;
}
bool AdsManager::IsInterstitialAdsReady() {
    return false;
}
