#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "shell/Popup.h"

namespace engine {
class Toggle;
}

namespace Velloran {

// The home panel over the game: opened from the HUD, not while the level is animating.
class PopupHome : public engine::Component, public IPopupAnimator {
public:
    engine::Weak<engine::GameObject> panel, popup, mail;

    static inline engine::Event<> OnHomeShowed;

    void Show() override;
    void Hide() override;
    bool IsShown() const;
};

// The settings popup: one switch for the music and one for the effects, both persistent.
class PopupSetting : public PulsePopup {
public:
    engine::Weak<engine::Toggle> btnBGM, btnSFX;

    void Show() override;

protected:
    void Awake() override;

private:
    engine::Subscription _onBgm, _onSfx;
};

}  // namespace Velloran
