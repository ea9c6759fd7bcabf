#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A horizontal value between 0 and 1 (or MinValue .. MaxValue). The fill rectangle (if set) is
// stretched from the left to the value; pressing or dragging along the slider sets the value.
class Slider : public Selectable, public IDragHandler {
public:
    Slider();

    Event<float> OnValueChanged;
    float MinValue = 0, MaxValue = 1;

    float Value() const { return _value; }
    // Clamped; raises OnValueChanged when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetFillRect(RectTransform* fill);

    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;

private:
    void SetFromPointer(const PointerEvent& e);
    float _value = 0;
    Weak<RectTransform> _fill;
};

}  // namespace engine
