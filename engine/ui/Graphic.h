#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// Where a graphic is being drawn: the canvas, the alpha of the canvas groups above it, and the
// viewport cut, if any.
struct GraphicContext {
    const Canvas* canvas = nullptr;
    Affine2D canvasToScreen;
    float groupAlpha = 1;
    const ScreenRect* clip = nullptr;
};

// Base of visible UI elements (Image, Text). The canvas above asks each active, enabled graphic to
// submit in hierarchy order. A graphic with RaycastTarget set takes taps that land on its rectangle,
// so nothing under it (UI or world) gets them.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    bool RaycastTarget = true;

    // Multiplied into the colour by selectables (pressed and disabled looks).
    Color StateTint = Color::White();

    // The RectTransform on this object (added when the graphic is created if missing).
    RectTransform& Rect() const;

    void Awake() override;
    virtual void SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const = 0;

protected:
    // The colour to draw with: colour x state tint, alpha x the groups' alpha.
    Color DrawColor(const GraphicContext& context) const;
    // Matrix of this element's rectangle as a unit quad on the screen.
    Affine2D RectQuadMatrix(const GraphicContext& context) const;

private:
    Color _color = Color::White();
};

}  // namespace engine
