#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

// An on/off control: a tap flips it and raises OnValueChanged with the new state. The checkmark
// graphic (if set) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(const PointerEvent& e) override;
    void OnEnable() override;

private:
    void ShowState();
    bool _isOn = false;
    Weak<Graphic> _checkmark;
};

}  // namespace engine
