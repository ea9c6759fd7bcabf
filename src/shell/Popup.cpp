/*
 * Switches popups on and off by activating their objects, with a shared elastic pop-in that
 * PulsePopup plays after activation.
 */
#include "shell/Popup.h"

#include "common/GameDefine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace Velloran {

void PopIn(engine::GameObject& popup) {
    auto& t = popup.transform();
    // Otherwise a pop-in left from an earlier opening would keep writing the same scale.
    engine::Tweens::Kill(t);
    t.SetLocalScale(0.98f);
    engine::Tweens::Scale(t, 1.0f, GameDefine::POPUP_ANIMATE_DURATION).SetEase(engine::Ease::OutElastic);
}

void StaticPopup::Show() {
    gameObject().SetActive(true);
}
void StaticPopup::Hide() {
    gameObject().SetActive(false);
}

void PulsePopup::Show() {
    gameObject().SetActive(true);
    PopIn(gameObject());
}

}  // namespace Velloran
