/*
 * Shared base of the ad networks: it turns states into names, stores the policy's notification
 * points and offers delayed calls. A delayed call is a routine on the owning component, so it
 * waits without blocking and ends early if its owner goes.
 */
#include "sdk/ads/AdsInstance.h"

#include "sdk/ads/AdsState.h"
#include "sdk/remote_config/RemoteConfigHelper.h"

const char* ToString(AdsState state) {
    switch (state) {
        case AdsState::NotStart:
            return "NotStart";
        case AdsState::Requesting:
            return "Requesting";
        case AdsState::Failed:
            return "Failed";
        case AdsState::Loaded:
            return "Loaded";
        case AdsState::Showing:
            return "Showing";
        case AdsState::Closed:
            return "Closed";
        case AdsState::Hidden:
            return "Hidden";
    }
    return "NotStart";
}

bool AdsInstance::LoadNative() const {
    return RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::load_native_ads);
}

// Only the addresses are kept, so the four actions must outlive this instance.
void AdsInstance::SetupAction(int index, IntAction& onInitialized, BooleanAction& onVideoAdsLoaded,
                              BaseAction<>& onVideoAdsRewarded, BooleanAction& bannerShowed,
                              bool bannerShow) {
    _index = index;
    InitializedEvent = &onInitialized;
    VideoLoaded = &onVideoAdsLoaded;
    VideoRewarded = &onVideoAdsRewarded;
    OnBannerShow = &bannerShowed;
    showBanner = bannerShow;
}

// A text of n characters or fewer comes back whole; "abcdefgh" with n = 6 gives "cdefgh".
std::string AdsInstance::GetLast(std::string_view text, std::size_t n) {
    return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}

namespace {

engine::Routine AfterRoutine(double seconds, bool realtime, std::function<void()> fn) {
    if (realtime)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
    fn();
}

}  // namespace

// With an inactive owner the call is dropped altogether: fn is not run later either.
void AdsAfter(engine::Component& owner, double seconds, bool realtime, std::function<void()> fn) {
    if (owner.IsActiveAndEnabled()) owner.StartRoutine(AfterRoutine(seconds, realtime, std::move(fn)));
}
