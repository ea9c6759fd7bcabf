#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdsInstance.h"
#include "sdk/ads/AdsState.h"
#include "sdk/ads/AdsUnits.h"
#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/analytics/LogParameter.h"
#include "sdk/clients/AdNetworkClient.h"
#include "sdk/remote_config/PlayerPrefs.h"

// The working ad network: the mediation client of AdNetwork, unit ids from remote configuration
// (test units, pam, by-level values, the configured ones), every format loaded with exponential
// back-off, and each step reported to analytics.
class AdsInstanceAdmob : public AdsInstance {
public:
    using AdFormat = Korvex::Clients::AdFormat;

    static constexpr double START_WAIT = 3.0;  // at most, for the dependency check
    static constexpr double FOCUS_REFRESH_SECONDS = 1800.0;
    static constexpr int FULL_SCREEN_RETRY_CAP = 8;  // 2^8 s at most
    static constexpr int REWARDED_RETRY_CAP = 7;     // banners too
    static constexpr int MIN_RETRY_EXPONENT = 3;     // 8 s at least
    static constexpr double FLAG_CLEAR_SECONDS = 3.0;
    static constexpr double BANNER_FLAG_CLEAR_SECONDS = 5.0;
    static constexpr const char* TEST_DEVICE_PREF = "test_device_id";

    std::string androidAppId, iosAppId;
    bool logFail = true;
    PlayerPrefRemoteBool useOpenAdsAsInterstitial{RemoteConfigKey::use_open_ads_as_interstitial, false};
    PlayerPrefRemoteBool forceDisableTestAds{RemoteConfigKey::force_disable_test_ads, false};
    std::vector<std::string> testDeviceIds;
    // The configured unit ids (Android; iOS kept for a mobile build) and the network's test units.
    AdUnitIds configured, configured_ios, testUnits;

    // Takes the ids of the "units" section.
    void Configure(const AdsUnits& units);

    bool IsRemoteActive(const std::string& mediationPlatform) override {
        return mediationPlatform == "admob";
    }
    void SetupAction(int index, IntAction& onInitialized, BooleanAction& onVideoAdsLoaded,
                     BaseAction<>& onVideoAdsRewarded, BooleanAction& bannerShowed, bool bannerShow) override;
    void ShowVideoAds() override;
    void LoadVideoAds() override { LoadFullScreen(AdFormat::Rewarded); }
    bool IsVideoAdsReady() override { return IsLoaded(AdFormat::Rewarded); }
    bool IsInterstitialReady() override { return IsLoaded(AdFormat::Interstitial); }
    void ShowInterstitial(bool isOnFocus) override;
    void CheckShowBanner() override;
    bool BannerIsShowing() override { return State(AdFormat::Banner) == AdsState::Loaded; }
    bool IntersIsShowing() override;
    bool VideoIsShowing() override { return State(AdFormat::Rewarded) == AdsState::Showing; }
    void DestroyBanner() override;
    bool IsInitialized() override { return _initialized; }
    void HideBanner() override;
    void ShowBanner() override;
    void HideNativeBanner() override;
    void ShowNativeBanner() override;
    bool IsNativeReady() override;
    void HideNative() override;
    void SwitchNativeBanner(bool toNative) override;
    void RequestNewAds() override;

    // The unit id a load of `format` uses now.
    std::string UnitId(AdFormat format) const;
    AdsState State(AdFormat format) const { return Slot(format).state; }
    int Retry(AdFormat format) const { return Slot(format).retry; }
    bool IsLoaded(AdFormat format) const;
    // Seconds before the next load after a failure at this retry count.
    static double RetryDelay(int retry, int cap);

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    struct FormatSlot {
        AdsState state = AdsState::NotStart;
        int retry = 0;
        std::unique_ptr<Korvex::Clients::IAd> ad;
        std::string adapter;
    };

    FormatSlot& Slot(AdFormat format) { return _slots[static_cast<std::size_t>(format)]; }
    const FormatSlot& Slot(AdFormat format) const { return _slots[static_cast<std::size_t>(format)]; }
    engine::Routine StartUp();
    void OnSdkInitialized(const std::vector<Korvex::Clients::AdapterStatus>& adapters);
    // The unit id, or empty after marking the format failed (nothing to load).
    std::string UnitIdToLoad(AdFormat format);
    void LoadFullScreen(AdFormat format);
    void OnFullScreenLoaded(AdFormat format);
    void OnFullScreenFailed(AdFormat format, const std::optional<Korvex::Clients::AdError>& error);
    // The back-off after a failed load: the next load once 2^max(3, min(retry, cap)) seconds passed.
    void RetryLater(AdFormat format, int cap, const std::optional<Korvex::Clients::AdError>& error);
    Korvex::Clients::AdCallbacks FullScreenCallbacks(AdFormat format);
    void OnFullScreenClosed(AdFormat format);
    void RequestBanner(AdFormat format);
    void OnBannerLoaded(AdFormat format);
    void OnBannerFailed(AdFormat format, const std::optional<Korvex::Clients::AdError>& error);
    void OnBannerClosed(AdFormat format);
    void OnPaid(AdFormat format, const Korvex::Clients::AdValue& value);
    void OnClicked(AdFormat format);
    void RaiseBannerShow(bool shown);
    // A loaded view hidden (Hidden) / a hidden one shown again (Loaded); false when it was not so.
    static bool HideView(FormatSlot& slot);
    static bool ShowHiddenView(FormatSlot& slot);
    // Gone at the end of the frame: an ad may be dropped from inside its own callback.
    void Drop(FormatSlot& slot);
    void Send(const std::string& name, LogParameters parameters, AdFormat format) const;
    LogParameters SourceParameters(AdFormat format) const;

    std::array<FormatSlot, 5> _slots;
    std::vector<std::unique_ptr<Korvex::Clients::IAd>> _dropped;
    bool _initialized = false;
    double _lastTimeFocus = 0;
    std::string _lastBanner;
    engine::Subscription _kernelLoaded;
};

AdTypeLog AdTypeOf(Korvex::Clients::AdFormat format);
