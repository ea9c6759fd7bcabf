#include "core/GameHint.h"

#include "engine/core/GameObject.h"

namespace Velloran {

bool GameHint::IsBoosterItemAvailable() const {
    return btnItemBooster && btnItemBooster->ActiveInHierarchy();
}

void GameHint::ShowHandAt(engine::Vec3, float) {}

void GameHint::HideHand() {
    _isHinting = false;
}

void GameHint::ShowInstruction(int) {}
void GameHint::ShowTutorialPanel(int) {}
void GameHint::HideTutorialPanel(int) {}

void GameHint::HideTutorial() {
    HideHand();
}

void GameHint::ShowTutMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(panelTutItems.size())) return;
    if (auto& panel = panelTutItems[static_cast<std::size_t>(mode)]) panel->SetActive(true);
}

void GameHint::ShowItemBoosterHint() {}
void GameHint::ShowBranchBoosterHint() {}
void GameHint::ShowUndoBoosterHint() {}
void GameHint::ShowSkipBoosterHint() {}

}  // namespace Velloran
