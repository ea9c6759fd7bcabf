/*
 * Keeps an on/off state and mirrors it in whether the checkmark graphic is enabled. A tap goes
 * through SetIsOn, which updates the checkmark before raising the event, so listeners find both in
 * step.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    _isOn = on;
    ShowState();
    OnValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowState();
}

void Toggle::SetCheckmark(Graphic* graphic) {
    _checkmark = graphic;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = _checkmark.Get()) g->SetEnabled(_isOn);
}

}  // namespace engine
