/*
 * Scales a UI tree to the screen, lays it out and submits its graphics for drawing. Scale comes
 * from the topmost canvas above an object, so nested canvases share one coordinate system. Layout
 * runs from the parent down and has to happen before positions are read. Submit then walks the
 * same hierarchy, passing down the accumulated alpha and the clip rectangle, and stops at nested
 * canvases, which submit themselves.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Looks for a RectTransform on the direct parent, not for a Canvas further up.
bool IsNested(const Canvas& c) {
    const GameObject* p = c.gameObject().Parent();
    return p && p->GetComponent<RectTransform>();
}

// The root canvas above (or at) an object; its scale is the one every canvas below it uses.
const Canvas* RootOf(const Canvas& c) {
    const Canvas* root = &c;
    for (const GameObject* o = c.gameObject().Parent(); o; o = o->Parent())
        if (auto* up = o->GetComponent<Canvas>()) root = up;
    return root;
}

// Applies a parent before its children. An object without a RectTransform is passed through, while
// an inactive child is skipped with its subtree.
void LayoutTree(GameObject& o) {
    if (auto* rt = o.GetComponent<RectTransform>()) rt->Apply();
    for (auto& child : o.Children())
        if (child->ActiveInHierarchy()) LayoutTree(*child);
}

ScreenRect ScreenBounds(const RectTransform& rt, const Affine2D& canvasToScreen) {
    // Every corner is transformed because the y flip, and any rotation, can change which one is
    // leftmost or topmost.
    Affine2D m = canvasToScreen * rt.LocalToCanvas();
    Vec2 lo = rt.RectMin(), hi = rt.RectMax();
    Vec2 corners[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Rounds outwards so partly covered pixels stay inside: 10.2 to 20.7 gives x 10 and width 11.
    int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give size 0, not a negative one: spans 0 to 10 and 20 to 30 give
    // x 20, width 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootOf(*this);
    float sw = Screen::Width() / std::max(1.0f, root->ReferenceResolution.x);
    float sh = Screen::Height() / std::max(1.0f, root->ReferenceResolution.y);
    float m = std::clamp(root->MatchWidthOrHeight, 0.0f, 1.0f);
    // Blends the logarithms so that opposite ratios cancel out: scales 2 and 0.5 at m 0.5 give 1,
    // where a plain average would give 1.25.
    return std::exp2(Lerp(std::log2(sw), std::log2(sh), m));
}

Vec2 Canvas::Size() const {
    float s = ScaleFactor();
    return {Screen::Width() / s, Screen::Height() / s};
}

Affine2D Canvas::CanvasToScreenMatrix() const {
    float s = ScaleFactor();
    // The negative y scale turns y up into y down, and the offset puts the canvas origin at the
    // screen centre. On a 720 x 1280 screen at scale 0.5, canvas point (100, 100) lands on pixel
    // (410, 590).
    return {s, 0, 0, -s, Screen::Width() * 0.5f, Screen::Height() * 0.5f};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    return CanvasToScreenMatrix().Apply(p);
}
Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    return CanvasToScreenMatrix().Inverse().Apply(p);
}

void Canvas::Layout() {
    if (IsNested(*this)) return;  // laid out with its root
    if (gameObject().ActiveInHierarchy()) LayoutTree(gameObject());
}

void Canvas::LayoutAll() {
    for (Renderer* r : Renderer::All())
        if (auto* c = dynamic_cast<Canvas*>(r); c && c->IsActiveAndEnabled()) c->Layout();
}

std::vector<Canvas*> Canvas::TopmostFirst() {
    std::vector<Canvas*> out;
    for (Renderer* r : Renderer::All())
        if (auto* c = dynamic_cast<Canvas*>(r); c && c->IsDrawn()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->Layer() != b->Layer()) return a->Layer() > b->Layer();
        if (a->Order() != b->Order()) return a->Order() > b->Order();
        return a->Sequence() > b->Sequence();
    });
    return out;
}

// Starts at the parent, so a mask on the object itself does not count. No value means unclipped,
// whereas a rectangle of size 0 means that the masks leave nothing visible.
std::optional<ScreenRect> Canvas::MaskClipOf(const GameObject& object) {
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) canvas = c;
    if (!canvas) return std::nullopt;
    const Affine2D toScreen = canvas->CanvasToScreenMatrix();
    std::optional<ScreenRect> clip;
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) {
        auto* mask = o->GetComponent<RectMask>();
        auto* rt = o->GetComponent<RectTransform>();
        if (!mask || !mask->Enabled() || !rt) continue;
        ScreenRect cut = ScreenBounds(*rt, toScreen);
        clip = clip ? Intersect(*clip, cut) : cut;
    }
    return clip;
}

void Canvas::Submit(DrawList& list) const {
    float alpha = CanvasGroup::AlphaOf(gameObject()) * GetColor().a;
    if (alpha <= 0) return;
    SubmitTree(gameObject(), list, alpha, nullptr);
}

void Canvas::SubmitTree(const GameObject& object, DrawList& list, float alpha, const ScreenRect* clip) const {
    if (!object.ActiveInHierarchy()) return;
    // The canvas's own groups are already in the alpha that Submit got from AlphaOf; multiplying
    // them here would count them twice.
    if (&object != &gameObject()) {
        if (object.GetComponent<Canvas>()) return;  // draws itself
        for (auto* g : object.GetComponents<CanvasGroup>())
            if (g->Enabled()) alpha *= g->Alpha;
    }
    if (alpha <= 0) return;
    GraphicContext ctx{this, CanvasToScreenMatrix(), alpha, clip};
    for (auto* g : object.GetComponents<Graphic>())
        if (g->Enabled()) g->SubmitGraphic(list, ctx, Layer(), Order());

    // Lives in this call's frame because clip may point to it while the children are submitted.
    // The object's own graphics went out above with the old clip, so a mask cuts only what is
    // below it.
    ScreenRect cut;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
        if (auto* rt = object.GetComponent<RectTransform>()) {
            cut = ScreenBounds(*rt, ctx.canvasToScreen);
            if (clip) cut = Intersect(cut, *clip);
            clip = &cut;
        }
    }
    for (auto& child : object.Children()) SubmitTree(*child, list, alpha, clip);
}

}  // namespace engine
