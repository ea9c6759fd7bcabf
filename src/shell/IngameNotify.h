#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

// The one floating line that tells the player why something did not happen: not enough coins, no
// video, no internet, a locked mode. Other code raises OnThrowNotEnoughCoin rather than calling the
// notice, so a scene without one stays quiet. A new notice replaces the one on screen and starts its
// animation again.
class IngameNotify : public engine::Component {
public:
    static inline IngameNotify* instance = nullptr;
    static inline std::function<void()> OnThrowNotEnoughCoin;

    static constexpr float POP_DURATION = 0.2f;
    static constexpr float HOLD = 0.3f;
    static constexpr float FALL_DURATION = 0.5f;
    static constexpr float FALL_TO_Y = -700;

    engine::Weak<engine::Text> txtNotification;
    std::string strNotEnoughCoins_ = "鱼币不足！";
    std::string strNoVideo_ = "No video available, try again later";
    std::string strNoInternet_ = "No internet connection";
    std::string strSomethingWrong_ = "something went wrong!";

    void ThrowIsComingSoon();
    void ThrowChallengeLocked();
    void ThrowNoAdAvailable();
    void ThrowNotEnoughCoin();
    void ThrowNoInternetConnection();
    void ThrowSomethingWentWrong();

    // Whether a rewarded video is ready; if not, says so on screen. Every button that pays for
    // watching a video asks this first and does nothing more when it answers false.
    static bool CheckVideoLoaded();

    // The text on screen, or empty when no notice shows.
    std::string Showing() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Throw(const std::string& text);
    void BuildSequence();

    engine::Tween _sequenceTxtNotify;
    float _orgScale = 1;
    float _orgY = 0;
};

// Makes the notice over everything else of the game screen, under `parent` (a full-screen node).
IngameNotify* BuildIngameNotify(engine::Transform* parent);

}  // namespace Velloran
