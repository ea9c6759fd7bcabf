#pragma once

#include <functional>
#include <string>

#include "meta/Reward.h"
#include "sdk/analytics/LogParameter.h"

namespace Velloran {

// Asks the ad policy for a rewarded video once the notice's check says one is ready (else the
// player is told, and nothing else happens); `beforeShow` runs just before the request. When the
// video pays out, `onReward` gets `reward`. False when no video was asked for.
bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs, Reward reward,
                          std::function<void(const Reward&)> onReward,
                          const std::function<void()>& beforeShow = {});

}  // namespace Velloran
