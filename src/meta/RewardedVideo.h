#pragma once

#include <functional>
#include <string>

#include "meta/Reward.h"
#include "sdk/analytics/LogParameter.h"

namespace Velloran {

// Asks the ad policy for a rewarded video once the notice's check says one is ready (else the
// player is told, and nothing else happens); `beforeShow` runs just before the request (the
// button's own analytics). `onRewarded` runs when the video pays out. False when no video was
// asked for. Every video button of the game comes through here.
bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs,
                          std::function<void()> onRewarded, const std::function<void()>& beforeShow = {});
// The same for a handler of reward records: `onReward` gets `reward` when the video pays out.
bool RequestRewardedVideo(const std::string& placement, const LogParameters& logs, Reward reward,
                          std::function<void(const Reward&)> onReward,
                          const std::function<void()>& beforeShow = {});

}  // namespace Velloran
