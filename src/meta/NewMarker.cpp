/*
 * Tells when a card has been in full view long enough for its marker to go. Seen is called once a
 * frame and passes the frame's time to Tick, which adds it up while FullyOnScreen holds and
 * returns to zero on any frame it doesn't.
 */
#include "meta/NewMarker.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Velloran {

bool FullyOnScreen(const engine::RectTransform& rect) {
    // The outermost canvas maps canvas units to screen pixels.
    const engine::Canvas* canvas = nullptr;
    // The walk goes on to the root without stopping, so the last canvas found is the outermost.
    for (const engine::GameObject* p = &rect.gameObject(); p; p = p->Parent())
        if (auto* c = p->GetComponent<engine::Canvas>()) canvas = c;
    if (!canvas || !rect.gameObject().ActiveInHierarchy()) return false;
    const auto m = rect.LocalToCanvas();
    const engine::Vec2 lo = rect.RectMin(), hi = rect.RectMax();
    const std::array<engine::Vec2, 4> corners{{{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}}};
    const auto w = static_cast<float>(engine::Screen::Width()),
               h = static_cast<float>(engine::Screen::Height());
    // A card scrolled under its list's edge is cut there, though still on the screen.
    const auto clip = engine::Canvas::MaskClipOf(rect.gameObject());
    for (engine::Vec2 corner : corners) {
        engine::Vec2 p = canvas->CanvasToScreen(m.Apply(corner));
        if (p.x < 0 || p.y < 0 || p.x > w || p.y > h) return false;
        // Half a pixel of slack absorbs small differences at the clip's edge: with x 100 and width
        // 300, corners from 99.5 to 400.5 pass.
        if (clip && (p.x < static_cast<float>(clip->x) - 0.5f || p.y < static_cast<float>(clip->y) - 0.5f ||
                     p.x > static_cast<float>(clip->x + clip->w) + 0.5f ||
                     p.y > static_cast<float>(clip->y + clip->h) + 0.5f))
            return false;
    }
    return true;
}

bool NewMarkerTimer::Tick(const engine::RectTransform& rect, float dt, float duration) {
    if (!FullyOnScreen(rect)) {
        _time = 0;
        return false;
    }
    _time += dt;
    return _time >= duration;
}

bool NewMarkerTimer::Seen(const engine::RectTransform& rect, engine::GameObject* icon, float duration) {
    // The icon is shown even while the card is partly out of view; just the timing waits.
    if (icon && !icon->ActiveSelf()) icon->SetActive(true);
    if (!Tick(rect, engine::Time::UnscaledDeltaTime(), duration)) return false;
    Reset();
    if (icon) icon->SetActive(false);
    return true;
}

}  // namespace Velloran
