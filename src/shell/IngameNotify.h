#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace Velloran {

// The one floating line that tells the player why something did not happen: not enough coins, no
// video, no internet, a locked mode. Other code raises OnThrowNotEnoughCoin rather than calling the
// notice, so a scene without one stays quiet.
class IngameNotify : public engine::Component {
public:
    static inline IngameNotify* instance = nullptr;
    static inline std::function<void()> OnThrowNotEnoughCoin;

    void ThrowIsComingSoon();
    void ThrowChallengeLocked();
    void ThrowNoAdAvailable();
    void ThrowNotEnoughCoin();
    void ThrowNoInternetConnection();
    void ThrowSomethingWentWrong();

    // Whether a rewarded video is ready; if not, says so on screen. Every button that pays for
    // watching a video asks this first and does nothing more when it answers false.
    static bool CheckVideoLoaded();
};

}  // namespace Velloran
