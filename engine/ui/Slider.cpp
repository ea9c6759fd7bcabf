/*
 * Turns a pointer position along the control into a value and shows that value as the width of the
 * fill. Press, drag and drag end all pass through SetFromPointer into SetValue, which clamps,
 * moves the fill's right anchor and only then notifies, if the value changed.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue) return 0;
    return (_value - MinValue) / (MaxValue - MinValue);
}

void Slider::SetValue(float value) {
    float old = _value;
    SetValueWithoutNotify(value);
    if (_value != old) OnValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    // The ends may be given in reverse, but std::clamp needs lo <= hi. With MinValue 10 and
    // MaxValue 0, a value of 4 normalizes to 0.6.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    _value = std::clamp(value, lo, hi);
    if (RectTransform* fill = _fill.Get()) fill->SetAnchors({0, 0}, {NormalizedValue(), 1});
}

void Slider::SetFillRect(RectTransform* fill) {
    _fill = fill;
    if (fill) fill->SetSizeDelta({0, 0});
    SetValueWithoutNotify(_value);
}

void Slider::SetFromPointer(const PointerEvent& e) {
    if (!IsInteractable()) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Affine2D m = rt->LocalToCanvas();
    // A transform flattened to zero size has no inverse to map the point with.
    if (m.Determinant() == 0) return;
    Vec2 local = m.Inverse().Apply(e.CanvasPoint);
    Vec2 lo = rt->RectMin(), hi = rt->RectMax();
    if (hi.x <= lo.x) return;
    // In a rectangle from -50 to 50, x = 25 gives t = 0.75.
    float t = std::clamp((local.x - lo.x) / (hi.x - lo.x), 0.0f, 1.0f);
    SetValue(MinValue + t * (MaxValue - MinValue));
}

Slider::Slider() {
    PressedScale = 1;
}  // a slider that shrinks under the finger would move its value

void Slider::OnPointerDown(const PointerEvent& e) {
    SetFromPointer(e);
    Selectable::OnPointerDown(e);
}

void Slider::OnBeginDrag(const PointerEvent& e) {
    SetFromPointer(e);
}
void Slider::OnDrag(const PointerEvent& e) {
    SetFromPointer(e);
}
void Slider::OnEndDrag(const PointerEvent& e) {
    SetFromPointer(e);
    Selectable::OnPointerUp(e);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
}

}  // namespace engine
