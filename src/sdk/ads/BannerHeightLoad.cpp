/*
 * Sizes a UI rectangle to the ad banner, applying the height once at start even when no ads
 * manager resolves.
 */
#include "sdk/ads/BannerHeightLoad.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"

void BannerHeightLoad::Start() {
    if (auto* ads = Kernel::ResolveDirty<AdsManager>())
        _onBannerShow = ads->onBannerShow.Add([this](bool) { ApplyLater(); });
    ApplyLater();
}

void BannerHeightLoad::ApplyLater() {
    AdsAfter(*this, SETTLE_SECONDS, false, [this] {
        // The height is set, not added to, so repeated runs do not accumulate.
        if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
            rect->SetSizeDelta({rect->SizeDelta().x, addHeight + AdsManager::BannerHeight});
    });
}
