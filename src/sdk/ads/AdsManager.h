#pragma once

#include <functional>
#include <string>

#include "sdk/analytics/LogParameter.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"

// The ad policy. For now a registered service with its banner notice; it counts as initialised
// from start-up (forceInitialized).
class AdsManager : public BaseService {
public:
    // The player left the app on purpose (a login, the store): coming back shows no app-open ad.
    static inline bool AppLeaving = false;

    BooleanAction onBannerShow;

    // Asks for an interstitial at a placement; true when one was shown. Until the ad networks are
    // in, nothing is shown and the request is recorded (automation `ad_request`).
    bool ShowInterstitial(const std::string& placementName, bool isOnFocus, int level);

    // Rewarded videos: callers ask IsVideoAdsReady first; the action runs once, when the video
    // pays out (before it closes), and never for a video closed early.
    void ShowVideoAds(std::function<void()> rewardedAction, const std::string& placementName,
                      const LogParameters& logs = {});
    bool IsVideoAdsReady();
    bool IsInterstitialAdsReady();
};
