#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "sdk/kernel/BaseAction.h"

// One ad network behind the ad policy, a component on the policy's object. The policy picks the
// active ones, hands them its notification points and asks them for ads; the base answers like a
// network that never has an ad.
class AdsInstance : public engine::Component {
public:
    bool testAds = false;
    bool showBanner = false;
    bool isDefault = false;  // the fallback network
    bool isNative = false;   // the native banner is the one on show

    // The policy's notification points, set by SetupAction.
    IntAction* InitializedEvent = nullptr;
    BaseAction<>* VideoRewarded = nullptr;
    BooleanAction* OnBannerShow = nullptr;
    BooleanAction* VideoLoaded = nullptr;

    virtual bool LoadNative() const;
    virtual void SetupAction(int index, IntAction& onInitialized, BooleanAction& onVideoAdsLoaded,
                             BaseAction<>& onVideoAdsRewarded, BooleanAction& bannerShowed, bool bannerShow);
    virtual void OnTrackingYes(bool) {}
    virtual void FillTestAdsId() {}
    virtual void EnableTestAds() { testAds = true; }
    virtual void ShowId() {}
    virtual void ShowVideoAds() {}
    virtual void LoadVideoAds() {}
    virtual bool IsVideoAdsReady() { return false; }
    virtual bool IsInterstitialReady() { return false; }
    virtual void ShowInterstitial(bool /*isOnFocus*/) {}
    virtual void CheckShowBanner() {}
    virtual bool BannerIsShowing() { return false; }
    virtual bool IntersIsShowing() { return false; }
    virtual bool VideoIsShowing() { return false; }
    virtual void DestroyBanner() {}
    virtual bool IsInitialized() { return false; }
    virtual void HideBanner() {}
    virtual void ShowBanner() {}
    virtual void HideNativeBanner() {}
    virtual void ShowNativeBanner() {}
    virtual bool IsNativeReady() { return false; }
    virtual bool IsRemoteActive(const std::string& /*mediationPlatform*/) { return false; }
    virtual void HideNative() {}
    virtual void SwitchNativeBanner(bool /*toNative*/) {}
    virtual void RequestNewAds() {}
    virtual void ShowDebugger() {}

    int Index() const { return _index; }

    // The last `n` characters (unit ids in the log).
    static std::string GetLast(std::string_view text, std::size_t n);

protected:
    int _index = 0;
};

// Runs `fn` after that many seconds of real or game time, as a routine of `owner` (nothing when it
// is inactive; its routines end with it).
void AdsAfter(engine::Component& owner, double seconds, bool realtime, std::function<void()> fn);

// Networks this game does not use: present so the remote choice of network can name them, never
// with an ad.
class AdsInstanceIronSource : public AdsInstance {
public:
    bool IsRemoteActive(const std::string& mediationPlatform) override {
        return mediationPlatform == "iron_source";
    }
};

class AdsInstanceMaxLovin : public AdsInstance {};
