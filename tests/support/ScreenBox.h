#pragma once

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace testing_support {

// A rectangle on the screen, in pixels, y down.
struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The screen rectangle a UI element covers, laid out as for the next frame.
inline Box OnScreen(const engine::GameObject& object) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = nullptr;
    for (const engine::GameObject* p = &object; p; p = p->Parent())
        if (auto* c = p->GetComponent<engine::Canvas>()) canvas = c;
    if (auto* c = const_cast<engine::Canvas*>(canvas)) c->Layout();
    auto m = rect->LocalToCanvas();
    engine::Vec2 a = canvas->CanvasToScreen(m.Apply(rect->RectMin()));
    engine::Vec2 b = canvas->CanvasToScreen(m.Apply(rect->RectMax()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace testing_support
