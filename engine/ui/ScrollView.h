#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

// A scroll view: a viewport (cut with a RectMask) showing part of a taller (or, horizontal, wider)
// content rectangle. Content is anchored to the viewport's top (horizontal: its left edge); dragging
// moves it, kept within its range. A drag that starts on a button inside scrolls instead of
// clicking it.
class ScrollView : public Component, public IDragHandler {
public:
    // Makes the viewport and content objects under this one when they are not set.
    void Awake() override;
    // The same at once, for builders that fill the content before the view is first active.
    void EnsureParts();

    RectTransform* Viewport() const;
    RectTransform* Content() const;
    void SetViewport(RectTransform* viewport);
    void SetContent(RectTransform* content);

    // Scrolls sideways instead (a row of cards); re-anchors the content when it exists already.
    void SetHorizontal(bool horizontal);
    bool Horizontal() const { return _horizontal; }

    void SetContentHeight(float height);
    float ContentHeight() const;
    void SetContentWidth(float width);
    float ContentWidth() const;
    // 0 at the top (horizontal: the left end), up to the content's length past the viewport.
    float ScrollOffset() const;
    void SetScrollOffset(float offset);
    void ScrollToTop() { SetScrollOffset(0); }
    // 1 at the top, 0 at the bottom (like a scroll bar).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

private:
    float MaxOffset() const;
    void AnchorContent();
    Weak<RectTransform> _viewport, _content;
    bool _horizontal = false;
};

}  // namespace engine
