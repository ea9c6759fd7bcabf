#pragma once

#include "engine/core/Component.h"

namespace engine {

// Cuts everything below its object to the object's rectangle on screen (axis-aligned), for
// drawing and for taps. Scroll view viewports carry one.
class RectMask : public Component {};

}  // namespace engine
