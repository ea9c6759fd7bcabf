#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Velloran {

// The hint hand, the booster hints and the tutorial panels of the first levels. The board calls
// these; the hand, panels and texts come with the hints and tutorial.
class GameHint : public engine::Component {
public:
    bool IsHinting() const { return _isHinting; }
    bool IsBoosterItemAvailable() const { return false; }

    void ShowHand(engine::Vec3 /*position*/, float /*delay*/) {}
    void HideHand() { _isHinting = false; }
    void ShowInstruction(int /*index*/) {}
    void ShowTutorialPanel(int /*index*/) {}
    void HideTutorialPanel(int /*index*/) {}
    void HideTutorial() {}
    void ShowTutMode(int /*mode*/) {}

    void ShowBoosterBranchHint() {}
    void ShowBoosterItemHint() {}
    void ShowBoosterUndoHint() {}
    void ShowBoosterSkipHint() {}

private:
    bool _isHinting = false;
};

}  // namespace Velloran
