#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Layout of a UI element inside its parent's rectangle, in canvas units (the 1440 x 1920 reference
// layout, y up). Anchors (0..1 of the parent's rectangle) pick the reference point or stretch the
// element; the anchored position places the pivot relative to the anchors; the size is the size
// when the anchors meet (plus the stretch when they do not).
//
// The element's Transform keeps the result as its local position, relative to the parent's pivot,
// so tweens of the Transform's position, scale and rotation move UI elements too: a moved Transform
// updates the anchored position at the next layout.
class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchor(Vec2 both) { SetAnchors(both, both); }
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // Size added to the anchors' span (the plain size when the anchors meet).
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 size) { _sizeDelta = size; }
    // Shorthand for anchors that meet: SetSizeDelta.
    void SetSize(Vec2 size) { SetSizeDelta(size); }

    // The laid-out size in canvas units (before the Transform's scale).
    Vec2 Size() const;
    // Corners of the rectangle relative to the pivot, in the element's local space: min and max.
    Vec2 RectMin() const;
    Vec2 RectMax() const;
    // Local-to-canvas matrix (the chain of Transforms up to the canvas).
    Affine2D LocalToCanvas() const;
    // Is a point in canvas units inside the rectangle (rotation and scale included)?
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;

    // Syncs the Transform's local position with the anchored position against the parent's current
    // rectangle. Canvases run it top-down before drawing and before a tap is routed.
    void Apply();

    // The RectTransform on the parent object, or null at a canvas root.
    RectTransform* ParentRect() const;

private:
    Vec2 AnchorReference() const;  // where the anchors put the pivot with anchored position 0

    Vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition;
    Vec2 _sizeDelta{100, 100};
    Vec3 _appliedLocal;  // local position we last wrote, to notice outside moves
    bool _applied = false;
};

}  // namespace engine
