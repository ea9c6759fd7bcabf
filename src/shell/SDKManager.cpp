/*
 * Forwards screen, shop and currency events to EventTracking and decides when an interstitial ad
 * may be requested. LogScreenView keeps the name in LastScreen, which the coin and booster events
 * carry as their placement, so a screen has to be logged before anything earned or spent on it.
 * The ad gate combines a level threshold, a play count and a cooldown that Update runs down.
 */
#include "shell/SDKManager.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/Progress.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "shell/EventTracking.h"

namespace Velloran {

void SDKManager::LogScreenView(const std::string& name) {
    EventTracking::SetCurrentScreenName(name);
    LastScreen = name;
}

void SDKManager::LogClickShop(const std::string& name) {
    EventTracking::LogEventShowShop(name);
}

void SDKManager::LogCoinEarned(int amount, const std::string& itemType, const std::string& itemID) {
    EventTracking::EarnVirtualCurrency("coin", amount, LastScreen, itemType, itemID);
}

void SDKManager::LogCoinSpent(int amount, const std::string& itemType, const std::string& itemID) {
    EventTracking::SpendVirtualCurrency("coin", amount, LastScreen, itemType, itemID);
}

void SDKManager::LogRewardBooster(const BoosterPackSO& booster) {
    std::string name = booster.Name;
    // "Magic Hammer" becomes "magic_hammer" and is sent as "booster_magic_hammer". The cast to
    // unsigned char is needed because std::tolower is undefined for negative char values.
    for (auto& c : name) {
        if (c == ' ')
            c = '_';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EventTracking::EarnVirtualCurrency("booster_" + name, booster.UsageNumber, LastScreen, "booster", "");
}

void SDKManager::Update() {
    if (_interstitialTime > 0) _interstitialTime -= engine::Time::DeltaTime();
}

bool SDKManager::ShowInterstitial(const std::string& placement) {
    engine::Log::Info("ShowInterstitial: check show inter...");
    // If the remote value is itself 2, it equals the marker and is read again on the next call.
    // The clamp keeps a 64-bit answer within int.
    if (show_inter_at_level == UNSET_INTER_LEVEL) {
        auto remote = RemoteConfigHelper::GetValueInt(std::string_view("start_level_show_interstitial"));
        show_inter_at_level = static_cast<int>(std::clamp<std::int64_t>(remote, INT_MIN, INT_MAX));
    }
    if (Progress::Player().CurrentLevel < show_inter_at_level) {
        engine::Log::Info("ShowInterstitial: show inter at level > {}", show_inter_at_level);
        return false;
    }
    if (placement != "on_focus") {
        // Counted even when the cooldown then refuses. With the limit at 1 and a cooldown of 31
        // seconds, a call 20 seconds after a request returns false but leaves the count at 1.
        ++_playCount;
        if (_interstitialTime > 0 || _playCount < _playCountLimit) return false;
    } else if (_interstitialTime > 0) {
        return false;
    }
    // The policy's own refusals (time gap, an ad still open, none loaded) are its log lines; the
    // gate's cooldown starts either way, as a request was made.
    if (auto* ads = Kernel::ResolveDirty<AdsManager>())
        engine::Log::Info("ShowInterstitial: {}",
                          ads->ShowInterstitial(placement, false, INT_MAX) ? "shown" : "not shown");
    else
        engine::Log::Info("ShowInterstitial: no ad policy");
    EventTracking::LogEventAppflyerShowInter(placement);
    _playCount = 0;
    _interstitialTime = static_cast<float>(_interstitialInterval);
    return true;
}

}  // namespace Velloran
