#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Commands.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

// The hint hand, the booster hints and the lesson panels of the first levels. The level flow
// decides when; this shows them. It also runs the booster lessons of levels 4 and 5.
class GameHint : public engine::Component {
public:
    // Where the booster lessons put the instruction: between the board and the booster buttons.
    static constexpr engine::Vec2 BOOSTER_LESSON_INSTRUCTION{0, -470};
    // The hand's finger tip below its object's position, in world units (the hand points down at
    // what it hints).
    static constexpr float HAND_TIP_DROP = 0.6f;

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
    // Moves the instruction (anchored position); HideTutorial puts it back where it was built.
    void MoveInstructionTo(engine::Vec2 anchored);
    // Shows lesson panel 1 or 2 (levels 1 and 2).
    void ShowTutorialPanel(int index);
    void HideTutorialPanel(int index);
    void HideTutorial();
    void ShowTutMode(int mode);

    void ShowItemBoosterHint();
    void ShowBranchBoosterHint();
    void ShowUndoBoosterHint();
    void ShowSkipBoosterHint();

    // Where the finger tip points, in world units (what a player taps), and whether it shows.
    engine::Vec3 HandTip() const;
    bool IsHandShown() const;
    // The text of the instruction on screen, or empty.
    std::string ShownInstruction() const;
    // The pulse of the booster hints (inactive before the first one).
    const engine::Sequence& HandPulse() const { return _handTween; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ShowBoosterHint(const engine::Weak<engine::GameObject>& button);
    // Puts the hand over the button it hints at: the button moves with the booster row.
    void PlaceOverButton();
    void PlaceHand(engine::Vec3 pos);
    void SetHandAlpha(float alpha);
    void StopBoosterLessons();
    void StartBoosterLesson(int level);

    bool _isHinting = false;
    engine::Sequence _handTween;  // the hand's pulse, built on first use and kept
    engine::Tween _handDelay;     // the hand showing after its delay
    engine::Weak<engine::GameObject> _hintButton;
    std::optional<engine::Vec2> _instructionHome;
    // Level 4 waits for the first move (undo has something to take back); level 5 for its half second.
    bool _waitingForUndo = false;
    engine::Tween _lessonDelay;
    std::vector<engine::Subscription> _subscriptions;
};

// Automation: the hint, the instruction and the lesson panel on screen ("state"'s `hint`).
engine::automation::Json HintStateJson();

}  // namespace Velloran
