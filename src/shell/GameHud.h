#pragma once

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace Velloran {

class PopupManager;
class PopupHome;
class PopupSetting;

// Adds the game screen's shell to the game scene built by the board: the HUD (home and settings
// buttons, the level number), the contents of the popup manager's layer, the home panel and the
// small popups. Laid out on the 1440-wide reference layout, so tall phones get more room at the
// top and bottom and short ones less.
void BuildGameHud();

// The small-popup manager and the home panel of the running game scene, or null.
PopupManager* FindSmallPopupManager();
PopupHome* FindPopupHome();
PopupSetting* FindPopupSetting();

// Scales a full-screen picture so that it covers the camera's view whatever the screen's shape.
class CoverScreen : public engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace Velloran
