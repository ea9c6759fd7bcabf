#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Velloran {

class PopupMgr;

// The challenge popups of the popup manager's layer: the win popup with its reward bar, the reward
// popup its completed packages open, and the unlock celebration.
void BuildChallengePopups(PopupMgr& mgr);
// What needs the HUD built first: the celebration's target button and the challenge backdrop.
void FinishChallengeScene();

// Where a UI element's pivot lies in `space`'s own units, across canvases of the same layout (the
// popups' flights to the HUD's buttons).
engine::Vec2 UiPointIn(engine::RectTransform& space, engine::GameObject* target);

// The reward popup's object (for the win popup's completion), or null.
engine::GameObject* FindPopupChallengeReward();

}  // namespace Velloran
