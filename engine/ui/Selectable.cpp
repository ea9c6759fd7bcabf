/*
 * Tracks whether a control is pressed and usable, and shows it through the target graphic's
 * StateTint and its own scale. Pointer handlers change _pressed, then RefreshLook derives the tint
 * afresh; LateUpdate repeats this, so a change in a canvas group shows without a call here.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Ends a press in progress, so the control does not keep its pressed scale once switched off.
    if (!interactable && _pressed) OnPointerUp({});
    RefreshLook();
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _target = graphic;
    RefreshLook();
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _target.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    // A second press must not get through: it would save the already scaled size as the one to
    // restore.
    if (!IsInteractable() || _pressed) return;
    _pressed = true;
    _scaleBeforePress = transform().LocalScale();
    if (PressedScale != 1) transform().SetLocalScale(_scaleBeforePress * PressedScale);
    RefreshLook();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    if (!_pressed) return;
    _pressed = false;
    if (PressedScale != 1) transform().SetLocalScale(_scaleBeforePress);
    RefreshLook();
}

void Selectable::OnEnable() {
    RefreshLook();
}

void Selectable::OnDisable() {
    // The release refreshes the tint, so white has to be written after it.
    if (_pressed) OnPointerUp({});
    if (Graphic* g = TargetGraphic()) g->StateTint = Color::White();
}

void Selectable::LateUpdate() {
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    bool usable = _interactable && CanvasGroup::InteractableAt(gameObject());
    g->StateTint = !usable ? DisabledTint : _pressed ? PressedTint : Color::White();
}

}  // namespace engine
