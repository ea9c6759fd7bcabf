#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

// The hint hand, the booster hints and the lesson panels of the first levels. The level flow
// decides when; this shows them.
class GameHint : public engine::Component {
public:
    engine::Weak<engine::SkeletonAnimation> hand;  // the pointing hand, on the interface layer
    engine::Weak<engine::Text> txtInstruction;
    std::vector<std::string> localInstructions_;  // by index: 0, 1 level 1; 2 level 2; 3 undo; 4 extra branch
    engine::Weak<engine::GameObject> btnItemBooster, btnBranchBooster, btnUndoBooster, btnSkipBooster;
    engine::Weak<engine::GameObject> panelTut1, panelTut2;
    std::vector<engine::Weak<engine::GameObject>> panelTutItems;  // one overlay per GameMode, in mode order

    bool IsHinting() const { return _isHinting; }
    // Whether the item-removal booster's button is showing.
    bool IsBoosterItemAvailable() const;

    // Places the hand at a world position (mirrored for x > 0) and shows it after `delay` seconds.
    void ShowHandAt(engine::Vec3 pos, float delay);
    void HideHand();
    // Shows instruction `index`; nothing for an index the texts do not have.
    void ShowInstruction(int index);
    // Shows lesson panel 1 or 2 (levels 1 and 2).
    void ShowTutorialPanel(int index);
    void HideTutorialPanel(int index);
    void HideTutorial();
    void ShowTutMode(int mode);

    void ShowItemBoosterHint();
    void ShowBranchBoosterHint();
    void ShowUndoBoosterHint();
    void ShowSkipBoosterHint();

private:
    bool _isHinting = false;
    engine::Sequence _handTween;  // the hand's pulse, built on first use and kept
};

}  // namespace Velloran
