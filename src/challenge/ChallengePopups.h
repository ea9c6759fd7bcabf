#pragma once

namespace engine {
class GameObject;
}

namespace Velloran {

class PopupMgr;

// The challenge popups of the popup manager's layer: the win popup with its reward bar, the reward
// popup its completed packages open, and the unlock celebration.
void BuildChallengePopups(PopupMgr& mgr);
// What needs the HUD built first: the celebration's target button and the challenge backdrop.
void FinishChallengeScene();

// The reward popup's object (for the win popup's completion), or null.
engine::GameObject* FindPopupChallengeReward();

}  // namespace Velloran
