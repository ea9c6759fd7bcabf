#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Velloran {

class PopupManager;

// The rating prompt: one to five stars. The game opens it by itself when level 21 or 45 starts
// (never for the level the game scene opened on, once per level per run, never after five stars);
// five stars also open the store page. Every rating goes to analytics.
class RatingSystem : public engine::Component {
public:
    static constexpr const char* RATED_KEY = "rated";
    static constexpr std::array<int, 2> SHOW_AT_LEVELS = {21, 45};
    static constexpr float SHOW_DELAY = 0.5f;

    std::array<engine::Weak<engine::Image>, 5> bgStars, fgStars;
    engine::Weak<engine::Button> btnRate;
    engine::Weak<engine::GameObject> thanksPanel;

    static inline engine::Event<> OnRatingForceOpened;
    static inline engine::Event<> OnRatingDone;

    void Initialize();
    void CheckLevelPlayed(int level);
    void ShowRating();
    void SelectStar(int index);
    void Rate();
    void RateNow();

    int CurrentStar() const { return _currentStar; }
    bool IsRateAutoOpen() const { return _isRateAutoOpen; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Read from remote configuration at set-up; the two prompt levels above stay fixed whatever
    // they say.
    int _showAtLevel = 21;
    int _showAtLevelInterval = 5;
    int _prevShowAtLevel = -1;
    const float _animateDuration = 0.3f;
    const float _animateDelayOffset = 0.1f;
    int _currentStar = 0;
    bool _isFirstPlay = true;
    bool _isRateAutoOpen = false;
    engine::Subscription _onLevelStarted;
    engine::Tween _showLater;
};

// The rating popup of the small popup manager (stars, the rate button, a close button), with its
// rating system set up; forced openings and finished ratings go through `manager`.
engine::GameObject* BuildPopupRating(engine::Transform& parent, PopupManager& manager);

}  // namespace Velloran
