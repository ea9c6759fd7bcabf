#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Graphic;
class RectTransform;

// Root of a UI tree drawn over the screen. Its rectangle is the reference layout (1440 x 1920 by
// default) scaled to the screen: with MatchWidthOrHeight 0 the width always matches and the height
// follows the screen's shape; with 1 the height matches; values between blend the two. Everything
// below it draws in hierarchy order (children over parents, later siblings over earlier ones) at
// the canvas's layer and order; a nested Canvas draws on its own.
//
// Canvas units: y up, origin at the canvas centre. Screen points: pixels, origin top left, y down.
class Canvas : public Renderer {
public:
    Vec2 ReferenceResolution{1440, 1920};
    float MatchWidthOrHeight = 0;

    void Awake() override;

    // Canvas units per screen pixel, inverted: screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vec2 Size() const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    Affine2D CanvasToScreenMatrix() const;

    // Lays out every RectTransform below this canvas.
    void Layout();
    // Lays out every canvas (render and input do this before using positions).
    static void LayoutAll();

    // Every drawn canvas, topmost first (layer, order, then newest).
    static std::vector<Canvas*> TopmostFirst();
    // The screen rectangle the RectMasks above `object` cut it to (a scroll view's viewport), or
    // none. For world renderers kept over UI elements, which the canvas does not clip itself.
    static std::optional<ScreenRect> MaskClipOf(const GameObject& object);

    void Submit(DrawList& list) const override;

private:
    void SubmitTree(const GameObject& object, DrawList& list, float alpha, const ScreenRect* clip) const;
};

}  // namespace engine
