#pragma once

#include <functional>
#include <string>

#include "sdk/analytics/LogParameter.h"

namespace Velloran {

// What a rewarded video pays its requester: a reward type and an amount. Each handler checks the
// type, so a record meant for another button changes nothing.
struct RewardRecord {
    std::string Type;
    int Amount = 0;
};

// Asks the ad policy for a rewarded video once the notice's check says one is ready (else the
// player is told, and nothing else happens); `beforeShow` runs just before the request. When the
// video pays out, `onReward` gets `reward`. False when no video was asked for.
bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs, RewardRecord reward,
                          std::function<void(const RewardRecord&)> onReward,
                          const std::function<void()>& beforeShow = {});

}  // namespace Velloran
