#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/clients/AdNetworkClient.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Korvex::Clients {

struct HouseCreative;

// What a house ad shows on screen: a canvas of its own over everything the game draws (popups,
// the loading curtain, the scene fade). Full-screen formats cover the screen and take every tap;
// banners take only the taps on their strip. Built by the network when an ad shows; destroying
// its object takes it off the screen.
class HouseAdView : public engine::Component {
public:
    // Above every layer and order the game uses.
    static constexpr int CANVAS_LAYER = 1000;
    static constexpr int CANVAS_ORDER = 30000;
    // Banner heights as shares of the screen's width: the adaptive strip of a phone in portrait
    // (about 54 of 360 points) and the 300 x 250 medium rectangle.
    static constexpr float BANNER_HEIGHT_RATIO = 0.15f;
    static constexpr float NATIVE_WIDTH_RATIO = 300.0f / 360.0f;
    static constexpr float NATIVE_HEIGHT_RATIO = 250.0f / 360.0f;

    // Names of the controls (the automation driver presses them by name).
    static constexpr const char* CLOSE_BUTTON = "btnCloseAd";
    static constexpr const char* SKIP_BUTTON = "btnSkipAd";
    static constexpr const char* CREATIVE_BUTTON = "btnAdCreative";

    static HouseAdView* Build(AdFormat format, const HouseCreative& creative);

    std::function<void()> OnCreativeTapped;
    std::function<void()> OnCloseTapped;

    // Full-screen formats: seconds left before the close button shows (0 shows it).
    void SetCloseCountdown(int secondsLeft);
    // Rewarded: seconds left before the reward; 0 says it is earned.
    void SetRewardCountdown(int secondsLeft);

    AdFormat Format() const { return _format; }

private:
    engine::Button* AddButton(engine::GameObject* object, std::function<void()> HouseAdView::*handler);
    void BuildFullScreen(const HouseCreative& creative);
    void BuildBanner(const HouseCreative& creative);
    void BuildNative(const HouseCreative& creative);

    AdFormat _format = AdFormat::Interstitial;
    engine::GameObject* _close = nullptr;
    engine::GameObject* _timer = nullptr;
    engine::Text* _timerText = nullptr;
    engine::GameObject* _skip = nullptr;
    engine::Text* _rewardText = nullptr;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Korvex::Clients
