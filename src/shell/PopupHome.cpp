/*
 * Opens and closes the home panel, and ties the two settings toggles to the audio mixer. Opening
 * raises OnHomeShowed before anything is activated, and a request made during a level animation is
 * dropped without an event. The toggles load their saved state once in Awake and pass later
 * changes to AudioManager.
 */
#include "shell/PopupHome.h"

#include "core/GameMgr.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Toggle.h"
#include "shell/AudioManager.h"
#include "shell/SDKManager.h"

namespace Velloran {

void PopupHome::Show() {
    if (GameMgr::HasInstance() && GameMgr::Instance()->IsAnimating()) return;
    OnHomeShowed.Invoke();
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* p = popup.Get()) PopIn(*p);
    if (auto* m = mail.Get()) m->SetActive(true);
    engine::automation::Record("home_shown");
    SDKManager::Instance()->LogScreenView("PopupHome");
}

void PopupHome::Hide() {
    if (auto* p = panel.Get()) p->SetActive(false);
    engine::automation::Record("home_hidden");
}

bool PopupHome::IsShown() const {
    // A panel that is active itself but sits under an inactive parent counts as not shown.
    return panel && panel->ActiveInHierarchy();
}

void PopupSetting::Awake() {
    using Type = AudioManager::SoundType;
    auto bind = [](engine::Toggle* toggle, Type type, engine::Subscription& sub) {
        if (!toggle) return;
        // A missing preference reads as 1, so sound starts on. Setting the toggle without
        // notifying keeps this load from reaching the mixer as a change.
        toggle->SetIsOnWithoutNotify(engine::Preferences::GetInt(AudioManager::Name(type), 1) == 1);
        sub = toggle->OnValueChanged.Subscribe(
            [type](bool on) { AudioManager::Instance()->SetAudioMixer(type, on); });
    };
    bind(btnBGM.Get(), Type::BGM, _onBgm);
    bind(btnSFX.Get(), Type::SFX, _onSfx);
}

void PopupSetting::Show() {
    PulsePopup::Show();
    SDKManager::Instance()->LogScreenView("PopupSetting");
}

}  // namespace Velloran
