#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/io/Result.h"

namespace engine {

class Button;
class GameObject;

// Routes pointer presses. A press goes to the topmost UI element that takes it (a graphic with
// RaycastTarget under the point, not behind a canvas group that lets taps through, not cut away by
// a mask); the nearest pointer handler at or above that element gets it. If no UI element takes
// it, the topmost world collider under the point gets a tap: every tap handler on its object.
// World taps fire on press; UI clicks fire on release over the same control, unless the pointer
// was dragged (then drag handlers get it).
class Input {
public:
    static constexpr float DRAG_THRESHOLD_PIXELS = 12;

    // Backends feed these (screen pixels).
    static void PointerDown(Vec2 screen);
    static void PointerMove(Vec2 screen);
    static void PointerUp(Vec2 screen);
    // Drops a press in progress (focus lost, scene change).
    static void Cancel();

    // A whole tap at a screen point, through the same path (automation, tests).
    static void TapScreen(float x, float y);
    // A tap at a world point, projected through the main camera.
    static void TapWorld(float x, float y);
    // Presses the first active button on an object of this name (see Button::Press).
    static Status PressButton(std::string_view objectName);
    // The same, for the button of that name below an active object named `scope`.
    static Status PressButton(std::string_view scope, std::string_view objectName);

    // What the last press reached, for tests and the driver's log.
    enum class Target { None, UI, World };
    static Target LastTarget();
    static GameObject* LastObject();

    // Raised for every press after routing, with the screen point.
    static Event<Vec2>& OnPress();

    static bool IsPressed();
    static Vec2 PointerPosition();

private:
    static Status PressFound(Button& button);
};

}  // namespace engine
