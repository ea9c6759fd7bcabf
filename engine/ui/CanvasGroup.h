#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and locks a part of the UI: its alpha multiplies every graphic below it (nested groups
// multiply), BlocksRaycasts false lets taps pass through everything below it, Interactable false
// keeps its buttons, toggles and sliders from reacting (they still take the tap).
class CanvasGroup : public Component {
public:
    float Alpha = 1;
    bool BlocksRaycasts = true;
    bool Interactable = true;

    // Products over the enabled groups on `object` and its parents.
    static float AlphaOf(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
};

}  // namespace engine
