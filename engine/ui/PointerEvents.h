#pragma once

#include "engine/core/Math.h"

namespace engine {

// A pointer (mouse or finger) over the UI, in screen pixels and in the canvas units of the canvas
// that was hit.
struct PointerEvent {
    Vec2 Screen;
    Vec2 CanvasPoint;
    Vec2 CanvasDelta;  // movement since the last event of this press (drags)
};

// UI components implement the parts they need. The input router sends a press to the nearest
// handler at or above the element that was hit.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};

}  // namespace engine
