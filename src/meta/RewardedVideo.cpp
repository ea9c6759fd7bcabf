/*
 * Gates a rewarded video request on a loaded video and a resolvable ads manager, then passes it
 * on; the record overload wraps its handler and feeds the same path.
 */
#include "meta/RewardedVideo.h"

#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/IngameNotify.h"

namespace Velloran {

bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs,
                          std::function<void()> onRewarded, const std::function<void()>& beforeShow) {
    if (!IngameNotify::CheckVideoLoaded()) return false;
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (!ads) return false;
    // Runs only after both checks, so a refused request never triggers it.
    if (beforeShow) beforeShow();
    ads->ShowVideoAds(std::move(onRewarded), placement, logs);
    return true;
}

bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs, Reward reward,
                          std::function<void(const Reward&)> onReward,
                          const std::function<void()>& beforeShow) {
    // The closure owns its copies of the record and the handler, since the payout may come after
    // this call has returned.
    return RequestRewardedVideo(
        placement, logs, [reward = std::move(reward), onReward = std::move(onReward)] { onReward(reward); },
        beforeShow);
}

}  // namespace Velloran
