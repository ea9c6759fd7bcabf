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

void ScrollView::EnsureParts() {
    GameObject& self = gameObject();
    if (!self.GetComponent<RectTransform>()) self.AddComponent<RectTransform>();
    if (_viewport && _content) return;
    if (!_viewport) {
        GameObject* vp = GameObject::Create("Viewport", &self.transform());
        auto* rt = vp->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        vp->AddComponent<RectMask>();
        // An invisible surface so that drags on empty parts of the view still scroll it.
        vp->AddComponent<Image>()->SetColor(Color::Clear());
        _viewport = rt;
    }
    if (!_content) {
        GameObject* content = GameObject::Create("Content", &_viewport->gameObject().transform());
        auto* rt = content->AddComponent<RectTransform>();
        rt->SetPivot({0.5f, 1});
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        _content = rt;
    }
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
        SetScrollOffset(ScrollOffset());
    }
}

float ScrollView::ContentHeight() const {
    RectTransform* c = _content.Get();
    return c ? c->Size().y : 0;
}

float ScrollView::MaxOffset() const {
    RectTransform* v = _viewport.Get();
    return std::max(0.0f, ContentHeight() - (v ? v->Size().y : 0));
}

float ScrollView::ScrollOffset() const {
    RectTransform* c = _content.Get();
    return c ? c->AnchoredPosition().y : 0;
}

void ScrollView::SetScrollOffset(float offset) {
    if (RectTransform* c = _content.Get())
        c->SetAnchoredPosition({c->AnchoredPosition().x, std::clamp(offset, 0.0f, MaxOffset())});
}

float ScrollView::VerticalNormalizedPosition() const {
    float max = MaxOffset();
    return max > 0 ? 1 - ScrollOffset() / max : 1;
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
    SetScrollOffset((1 - std::clamp(position, 0.0f, 1.0f)) * MaxOffset());
}

void ScrollView::OnBeginDrag(const PointerEvent&) {}

void ScrollView::OnDrag(const PointerEvent& e) {
    // Dragging up (positive canvas y) shows what lies further down.
    SetScrollOffset(ScrollOffset() + e.CanvasDelta.y);
}

void ScrollView::OnEndDrag(const PointerEvent&) {}

}  // namespace engine
