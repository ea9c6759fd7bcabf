/*
 * Slides a content rectangle inside a viewport. No separate scroll value is stored: the offset is
 * read from and written to the content's anchored position, so the clamp in SetScrollOffset
 * governs drags, size changes and normalized positions alike. Content must exist, through
 * EnsureParts or SetContent, before sizes or offsets are set, since those setters do nothing
 * without it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::Awake() {
    EnsureParts();
}

// Can run repeatedly: a part is created only while its reference is empty, so an early call by a
// builder and the later Awake share the same objects.
void ScrollView::EnsureParts() {
    GameObject& self = gameObject();
    if (!self.GetComponent<RectTransform>()) self.AddComponent<RectTransform>();
    if (_viewport && _content) return;
    if (!_viewport) {
        GameObject* vp = GameObject::Create("Viewport", &self.transform());
        auto* rt = vp->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        // A new RectTransform has a size delta of 100 x 100, which would make the stretched
        // viewport that much larger than this object.
        rt->SetSizeDelta({0, 0});
        vp->AddComponent<RectMask>();
        // An invisible surface so that drags on empty parts of the view still scroll it.
        vp->AddComponent<Image>()->SetColor(Color::Clear());
        _viewport = rt;
    }
    if (!_content) {
        GameObject* content = GameObject::Create("Content", &_viewport->gameObject().transform());
        _content = content->AddComponent<RectTransform>();
        // Only content made here is anchored at this point; content passed to SetContent keeps its
        // own anchors until the direction changes.
        AnchorContent();
    }
}

void ScrollView::AnchorContent() {
    RectTransform* rt = _content.Get();
    if (!rt) return;
    // The pivot and anchors sit on the edge where scrolling starts, so an anchored position of
    // zero is offset zero and added length extends away from that edge.
    if (_horizontal) {
        rt->SetPivot({0, 0.5f});
        rt->SetAnchors({0, 0}, {0, 1});
    } else {
        rt->SetPivot({0.5f, 1});
        rt->SetAnchors({0, 1}, {1, 1});
    }
    // Zero matches the viewport on the stretched axis but means no length on the scrolling one, so
    // after a change of direction the content's length has to be set again.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

void ScrollView::SetHorizontal(bool horizontal) {
    if (horizontal == _horizontal) return;
    _horizontal = horizontal;
    AnchorContent();
}

RectTransform* ScrollView::Viewport() const {
    return _viewport.Get();
}
RectTransform* ScrollView::Content() const {
    return _content.Get();
}
void ScrollView::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
}
void ScrollView::SetContent(RectTransform* content) {
    _content = content;
}

void ScrollView::SetContentHeight(float height) {
    if (RectTransform* c = _content.Get()) {
        c->SetSizeDelta({c->SizeDelta().x, std::max(0.0f, height)});
        // Setting the same offset again clamps it to the new range: in a viewport 400 high,
        // shrinking the content from 1000 to 600 takes an offset of 500 down to 200.
        SetScrollOffset(ScrollOffset());
    }
}

float ScrollView::ContentHeight() const {
    RectTransform* c = _content.Get();
    return c ? c->Size().y : 0;
}

void ScrollView::SetContentWidth(float width) {
    if (RectTransform* c = _content.Get()) {
        c->SetSizeDelta({std::max(0.0f, width), c->SizeDelta().y});
        SetScrollOffset(ScrollOffset());
    }
}

float ScrollView::ContentWidth() const {
    RectTransform* c = _content.Get();
    return c ? c->Size().x : 0;
}

// Content shorter than the viewport gives 0, which pins it to the start and keeps the upper bound
// of the clamp from falling below the lower one.
float ScrollView::MaxOffset() const {
    RectTransform* v = _viewport.Get();
    if (_horizontal) return std::max(0.0f, ContentWidth() - (v ? v->Size().x : 0));
    return std::max(0.0f, ContentHeight() - (v ? v->Size().y : 0));
}

float ScrollView::ScrollOffset() const {
    RectTransform* c = _content.Get();
    if (!c) return 0;
    // Scrolling sideways moves the content to the left.
    return _horizontal ? -c->AnchoredPosition().x : c->AnchoredPosition().y;
}

void ScrollView::SetScrollOffset(float offset) {
    RectTransform* c = _content.Get();
    if (!c) return;
    float clamped = std::clamp(offset, 0.0f, MaxOffset());
    if (_horizontal)
        c->SetAnchoredPosition({-clamped, c->AnchoredPosition().y});
    else
        c->SetAnchoredPosition({c->AnchoredPosition().x, clamped});
}

float ScrollView::VerticalNormalizedPosition() const {
    float max = MaxOffset();
    // With nothing to scroll the view counts as being at the top, which also avoids dividing by
    // zero.
    return max > 0 ? 1 - ScrollOffset() / max : 1;
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
    // The scale runs opposite to the offset: with a maximum of 600, position 0.25 becomes offset
    // 450.
    SetScrollOffset((1 - std::clamp(position, 0.0f, 1.0f)) * MaxOffset());
}

// Nothing to remember here, as OnDrag works from the movement since the last event.
void ScrollView::OnBeginDrag(const PointerEvent&) {}

void ScrollView::OnDrag(const PointerEvent& e) {
    // Dragging up (positive canvas y) shows what lies further down; dragging left what lies further
    // right.
    SetScrollOffset(ScrollOffset() + (_horizontal ? -e.CanvasDelta.x : e.CanvasDelta.y));
}

void ScrollView::OnEndDrag(const PointerEvent&) {}

}  // namespace engine
