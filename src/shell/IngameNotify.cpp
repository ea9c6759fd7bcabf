#include "shell/IngameNotify.h"

#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"

namespace Velloran {

// The notice's text and animation come with the HUD reactions; until then a notice is dropped.
void IngameNotify::ThrowIsComingSoon() {}
void IngameNotify::ThrowChallengeLocked() {}
void IngameNotify::ThrowNoAdAvailable() {}
void IngameNotify::ThrowNotEnoughCoin() {}
void IngameNotify::ThrowNoInternetConnection() {}
void IngameNotify::ThrowSomethingWentWrong() {}

bool IngameNotify::CheckVideoLoaded() {
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (ads && ads->IsVideoAdsReady()) return true;
    if (instance) instance->ThrowNoAdAvailable();
    return false;
}

}  // namespace Velloran
