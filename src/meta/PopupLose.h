#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shell/Popup.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

class CoinBarPopup;

// The popup after a lost level: "Try Again" and the one retry button, with the coin bar sliding in
// (the level's coins are already taken back). Its time-up form, for a challenge level that runs
// out of time, offers a video or a replay instead; no level ends that way yet.
class PopupLose : public engine::Component, public IPopupAnimator {
public:
    static constexpr const char* TRY_AGAIN = "Try Again";
    static constexpr const char* TIME_UP = "Time's Up!";

    engine::Weak<engine::GameObject> board;
    engine::Weak<CoinBarPopup> coinBar;
    engine::Weak<engine::Text> txtTryAgain, txtWatchAd;
    engine::Weak<engine::Button> btnRetry, btnWatchAd, btnReplay;
    engine::Weak<engine::GameObject> adBanner;

    void Show() override;
    void ShowTimeUp();
    void Hide() override;

private:
    void Open(const char* title, bool timeUp);
};

// The lose popup's objects under the popup layer, named after its fields.
engine::GameObject* BuildPopupLose(engine::Transform& layer);

}  // namespace Velloran
