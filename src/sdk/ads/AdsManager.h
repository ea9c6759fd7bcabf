#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sdk/ads/AdsInstance.h"
#include "sdk/analytics/KorvexAppLogs.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/kernel/BaseService.h"

class LoadingTransition;

// The ad policy: which ad network wrappers on its object are active, whether an interstitial, a
// rewarded video or a banner may be shown now, the flags that say an ad is open, the interstitial
// time gap and the reactions to the app losing and regaining focus (an interstitial on return).
// It reports initialised at once; the wrappers initialise on their own.
class AdsManager : public BaseService {
public:
    static constexpr double SETUP_DELAY = 0.5;
    static constexpr double FOCUS_INTERSTITIAL_DELAY = 0.1;
    static constexpr double TOO_SOON_SECONDS = 3.0;
    static constexpr double OUT_TIME_TOO_LONG = 1800.0;
    static constexpr double APP_LEAVING_CLEAR = 10.0;
    static constexpr double BANNER_OPENED_CLEAR = 3.0;
    static constexpr float NEVER_SHOWN = -999.f;

    // The player left the app on purpose (a login, the store): no interstitial until it clears.
    static inline bool AppLeaving = false;
    // A rewarded video is open or closed less than 3 s ago.
    static inline bool VideoOpened = false;
    // An interstitial or app-open ad is open or closed less than 3 s ago.
    static inline bool OpenAdsOrInterstitialOpened = false;
    // The banner's full-screen page is open.
    static inline bool BannerOpened = false;
    static inline float BannerHeight = 0;
    static inline bool NotShowBanner = false;
    // Raised with true when the interstitial on return to the app was refused.
    static engine::Event<bool>& OnInterstitialAdsNotShow();

    static bool IsAdsOpened() { return VideoOpened || OpenAdsOrInterstitialOpened || BannerOpened; }

    BaseAction<> onReady;
    BaseAction<> onVideoRewarded;
    BooleanAction onVideoLoaded;
    IntAction _onAnAdsInstanceInitialized;
    BooleanAction onBannerShow;
    BooleanAction onInterstitialShow;
    // Scene configuration: the interstitial on return to the app applies the level threshold.
    bool inFocusIntersLevelCondition = false;
    bool isVideoReady = false;
    bool TrueInitialized = false;
    float TimeStartVideo = 0, TimeStartInters = 0;

    // The simple form, the game's gate: logs the request, then asks the full form without the
    // level threshold, follow-up action or curtain design. True when an ad is being shown.
    bool ShowInterstitial(const std::string& placementName, bool isOnFocus, int level,
                          const LogParameters& logs = {});
    // A refused request still runs `actionAfterAds`; an accepted one runs it once the ad is over
    // (after the curtain, when there is one).
    bool ShowInterstitial(KorvexLogShowInterstitial log, bool isOnFocus, bool conditionLevel,
                          std::function<void()> actionAfterAds, int loadingIndex);

    // Rewarded videos: callers ask IsVideoAdsReady first; the action runs once, when the video
    // pays out (before it closes), and never for a video closed early.
    void ShowVideoAds(std::function<void()> rewardedAction, const std::string& placementName,
                      const LogParameters& logs = {});
    void ShowVideoAds(std::function<void()> rewardedAction, KorvexLogVideoRewarded log);
    bool IsVideoAdsReady();
    bool IsInterstitialAdsReady();
    bool IsBannerShowing();
    bool IsVideoShowing();
    bool IsIntersShowing();

    void CheckShowBanner();
    void DestroyBanner();
    void SwitchBanner(bool toNative);
    void HideNative();
    // Every ready wrapper drops its ads and loads them again.
    void ClearAds();
    void StartEnableBanner();
    [[nodiscard]] engine::Subscription AddOnVideoLoaded(std::function<void(bool)> listener);

    // The active wrapper of class T once it was set up; an unregistered class is a programming
    // error: it throws.
    template <class T>
    T& GetScreen();
    const std::vector<AdsInstance*>& ActiveInstances() const { return _adsInstances; }
    const std::vector<AdsInstance*>& ReadyInstances() const { return _readyAdsInstances; }
    float LastTimeShowInters() const { return _lastTimeShowInters; }
    // Interstitial requests the gate has accepted.
    int InterstitialsAccepted() const { return _interstitialsAccepted; }

    virtual bool CustomValid() { return true; }
    virtual bool OnApplicationFocusValid() { return true; }

    // The shared flags back to a fresh process (World::Reset does this).
    static void ResetShared();

protected:
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    void SelectInstances();
    bool AnyReadyInstance(bool (AdsInstance::*query)()) const;
    void SetupInstances();
    void CheckInitialized(int index);
    void OnVideoFinishHandler();
    // The wrapper to show from, or null after logging the refusal.
    AdsInstance* ValidInterstitialSource(const KorvexLogShowInterstitial& log, bool conditionLevel);
    void Refuse(const std::string& line);
    void Show(AdsInstance& source, KorvexLogShowInterstitial& log, bool isOnFocus);
    engine::Routine ShowBehindCurtain(engine::Weak<AdsInstance> source, LoadingTransition* curtain,
                                      KorvexLogShowInterstitial log, bool isOnFocus,
                                      std::function<void()> actionAfterAds, int loadingIndex);
    LoadingTransition* FindLoadingTransition();
    void FocusRegained();
    void ShowOnFocus();
    [[noreturn]] static void Unregistered(const std::type_info& type);

    std::function<void()> _rewardedAction;
    float _lastTimeShowInters = NEVER_SHOWN;
    std::vector<AdsInstance*> _adsInstances;
    std::vector<AdsInstance*> _readyAdsInstances;
    std::map<std::type_index, AdsInstance*> _screenContainer;
    KorvexLogVideoRewarded _videoLog;
    float _applicationOutTime = 0;
    std::chrono::system_clock::time_point _lastOutFocusTime{};
    bool _focusLost = false;
    int _interstitialsAccepted = 0;
    engine::Weak<LoadingTransition> _loadingTransition;
    engine::Subscription _onInitialized, _onVideoLoadedSub, _onRewarded;
};

template <class T>
T& AdsManager::GetScreen() {
    auto it = _screenContainer.find(typeid(T));
    if (it == _screenContainer.end()) Unregistered(typeid(T));
    return static_cast<T&>(*it->second);
}
