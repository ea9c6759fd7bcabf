/*
 * Works out UI rectangles on demand from anchors, pivot and size delta, asking each parent in turn
 * up to a root canvas, which supplies its own size. A position is held twice, as the anchored
 * position and as the Transform's local position, and _appliedLocal shows whether the Transform
 * was moved since the last write. SetAnchors, SetPivot and Apply all write through
 * SetAnchoredPosition, which keeps the two in step.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// A canvas whose parent has a RectTransform is not a root: it is laid out like any other element.
bool IsRootCanvas(const GameObject& o) {
    if (!o.GetComponent<Canvas>()) return false;
    return !o.Parent() || !o.Parent()->GetComponent<RectTransform>();
}
}  // namespace

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // Read before the anchors change, because a moved Transform is converted with the current
    // anchor reference.
    Vec2 keep = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    SetAnchoredPosition(keep);
}

void RectTransform::SetPivot(Vec2 pivot) {
    Vec2 keep = AnchoredPosition();
    _pivot = pivot;
    SetAnchoredPosition(keep);
}

RectTransform* RectTransform::ParentRect() const {
    if (IsRootCanvas(gameObject())) return nullptr;
    GameObject* p = gameObject().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::Size() const {
    if (IsRootCanvas(gameObject())) return gameObject().GetComponent<Canvas>()->Size();
    RectTransform* parent = ParentRect();
    Vec2 parentSize = parent ? parent->Size() : Vec2{};
    // Stretched from 0 to 1 in a parent 1000 wide, a delta of -40 gives 960; when the anchors
    // meet, the delta alone remains.
    return {(_anchorMax.x - _anchorMin.x) * parentSize.x + _sizeDelta.x,
            (_anchorMax.y - _anchorMin.y) * parentSize.y + _sizeDelta.y};
}

Vec2 RectTransform::RectMin() const {
    Vec2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y};
}

Vec2 RectTransform::RectMax() const {
    Vec2 s = Size();
    return {(1 - _pivot.x) * s.x, (1 - _pivot.y) * s.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    Vec2 pmin = parent->RectMin(), psize = parent->Size();
    return {pmin.x + Lerp(_anchorMin.x, _anchorMax.x, _pivot.x) * psize.x,
            pmin.y + Lerp(_anchorMin.y, _anchorMax.y, _pivot.y) * psize.y};
}

Vec2 RectTransform::AnchoredPosition() const {
    if (_applied) {
        Vec3 local = transform().LocalPosition();
        // A difference means something else moved the Transform, so its position wins over the
        // stored one. Before the first write there is nothing to compare with, and the stored
        // value is used.
        if (!(local == _appliedLocal)) {
            Vec2 ref = AnchorReference();
            return {local.x - ref.x, local.y - ref.y};
        }
    }
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    _anchoredPosition = position;
    if (IsRootCanvas(gameObject())) return;
    Vec2 ref = AnchorReference();
    Vec3 local = transform().LocalPosition();
    // Only x and y belong to the layout; z keeps whatever the Transform had.
    _appliedLocal = {ref.x + position.x, ref.y + position.y, local.z};
    transform().SetLocalPosition(_appliedLocal);
    _applied = true;
}

void RectTransform::Apply() {
    if (IsRootCanvas(gameObject())) return;
    SetAnchoredPosition(AnchoredPosition());
}

Affine2D RectTransform::LocalToCanvas() const {
    Affine2D m;
    // Each parent's matrix goes on the left, so the element's own is applied first. The walk stops
    // before the root canvas, leaving its Transform out.
    for (const GameObject* o = &gameObject(); o && !IsRootCanvas(*o); o = o->Parent())
        m = o->transform().LocalMatrix() * m;
    return m;
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    Affine2D m = LocalToCanvas();
    // An element scaled to zero on an axis has no inverse matrix, so it contains no point.
    if (m.Determinant() == 0) return false;
    Vec2 local = m.Inverse().Apply(canvasPoint);
    Vec2 lo = RectMin(), hi = RectMax();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
