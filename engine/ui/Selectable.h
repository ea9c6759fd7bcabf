#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// Base of the controls: interactable flag, a target graphic that shows the state (normal, pressed:
// darker and optionally smaller, disabled: greyed), and the pressed tracking.
class Selectable : public Component, public IPointerDownHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;

    // The graphic that shows the state; the graphic on this object when not set.
    void SetTargetGraphic(Graphic* graphic);
    Graphic* TargetGraphic() const;

    Color PressedTint = {0.78f, 0.78f, 0.78f, 1};
    Color DisabledTint = {0.78f, 0.78f, 0.78f, 0.5f};
    float PressedScale = 0.95f;  // applied to the object's scale while held

    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void RefreshLook();

private:
    Weak<Graphic> _target;
    bool _interactable = true;
    bool _pressed = false;
    Vec3 _scaleBeforePress;
};

}  // namespace engine
