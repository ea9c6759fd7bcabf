#pragma once

#include "engine/core/Component.h"

namespace Velloran {

// Keeps a world-space renderer (a cat's skeleton, a particle effect) over the UI element it is a
// child of, so popups can show animated cats and confetti among their pictures, whatever the
// screen's shape. `Scale` 1 shows the art at the size a UI picture of the same pixels has. Inside a
// scroll view its renderers are cut to the viewport.
class UiWorldAnchor : public engine::Component {
public:
    float Scale = 1;

    // Moves the object there now (LateUpdate does it every frame).
    void Place();

protected:
    void OnEnable() override { Place(); }
    // Every frame one layout of the canvas serves all its anchors.
    void LateUpdate() override { Place(false); }

private:
    void Place(bool fresh);
};

}  // namespace Velloran
