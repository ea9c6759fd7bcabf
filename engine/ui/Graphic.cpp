/*
 * Supplies what visible UI elements share when they draw: a rectangle added on demand, a colour
 * with state tint and group fade multiplied in, and the matrix that takes a unit quad to the
 * screen.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::Rect() const {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) return *rt;
    return *gameObject().AddComponent<RectTransform>();
}

Color Graphic::DrawColor(const GraphicContext& context) const {
    return {_color.r * StateTint.r, _color.g * StateTint.g, _color.b * StateTint.b,
            _color.a * StateTint.a * context.groupAlpha};
}

Affine2D Graphic::RectQuadMatrix(const GraphicContext& context) const {
    const RectTransform& rt = Rect();
    Vec2 lo = rt.RectMin(), hi = rt.RectMax();
    // Stretches the unit quad from lo to hi: a 100 x 40 rectangle with pivot (0, 0) gets scales
    // 100 and 40 and its centre at (50, 20).
    Affine2D quad{hi.x - lo.x, 0, 0, hi.y - lo.y, (lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    return context.canvasToScreen * rt.LocalToCanvas() * quad;
}

}  // namespace engine
