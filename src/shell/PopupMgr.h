#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Image;
}

namespace Velloran {

class BoosterPackSO;

// A booster popup takes the booster it is opened for before it shows.
class IBoosterPopup {
public:
    virtual ~IBoosterPopup() = default;
    virtual void UpdateData(const std::shared_ptr<BoosterPackSO>& data) = 0;
};

// Opens the level-end and in-game popups one at a time over a dimming overlay. Swapping one popup
// for another leaves the overlay as it is and raises nothing; the layer raises OnPopupShowed when it
// opens and OnPopupHidden when it starts to close. A popup that is not in the scene is logged; a
// missing win popup continues the game as its close would.
class PopupMgr : public engine::Component {
public:
    engine::Weak<engine::Image> blackFiller;
    engine::Weak<engine::GameObject> popupRetry, popupWin, popupWinChallenge, popupLose, popupComplete,
        popupBooster, popupRating;

    static PopupMgr* Instance();

    static inline engine::Event<> OnPopupShowed;
    static inline engine::Event<> OnPopupHidden;

    void ShowWin();
    void ShowWinChallenge();
    // Takes the popup on screen away at once and shows the completion popup in its place.
    void ShowComplete();
    void ShowLose();
    void ShowRetry();
    // The in-game retry control: not while the level is animating.
    void ShowRetryIfAvailable();
    // Not while the level is animating: the request is dropped, not queued.
    void ShowBooster(const std::shared_ptr<BoosterPackSO>& data);
    void ShowRating();

    void ShowPopup(engine::GameObject* popup);
    void OpenPopup(engine::GameObject* popup);
    void HidePopup();
    void HidePopup(engine::GameObject* popup);
    void AnimateShowPopup(engine::GameObject* popup);

    // The booster buttons' request to open the booster popup, and the end of a win reward's coin
    // burst (which closes whatever is on screen).
    void ListenToBoosterButtons(engine::Event<std::shared_ptr<BoosterPackSO>>& onBoosterPopupOpened);
    void ListenToCoinBurst(engine::Event<>& onAdRewardReceived);

    engine::GameObject* CurrentPopup() const { return _curShowing.Get(); }
    bool IsShowing() const { return static_cast<bool>(_curShowing); }
    float BlackOpacity() const { return _blackOpacity; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetUp();
    bool LevelIsAnimating() const;
    bool Present(const engine::Weak<engine::GameObject>& popup, const char* name);

    engine::Weak<engine::GameObject> _curShowing;
    float _blackOpacity = 0.7f;
    bool _setUp = false;
    engine::Tween _fade;
    engine::Subscription _onBoosterPopupOpened, _onAdRewardReceived;
};

}  // namespace Velloran
