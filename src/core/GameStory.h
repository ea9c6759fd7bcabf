#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SkeletonAnimation;
}  // namespace engine

namespace Velloran {

class TMPTypingText;

// The opening story over level 0: a cat jumps onto the story panel, types two lines, shows two
// moves by itself (the level flow makes them on OnStoryContinue) and, once the player has finished
// the level, types two more and leaves. The skip button ends it and skips the level.
class GameStory : public engine::Component {
public:
    engine::Weak<engine::Image> storyPanel;  // the backdrop
    engine::Weak<engine::SkeletonAnimation> storyCat;
    // The node the cat stands on: it slides from anchored y 120 to where it was placed.
    engine::Weak<engine::RectTransform> storyCatPlace;
    engine::Weak<TMPTypingText> storyText1, storyText2;
    engine::Weak<engine::Button> btnSkip;
    // Holds the board's taps (a blocking overlay) until the story has shown its two moves.
    engine::Weak<engine::GameObject> boardBlocker;
    std::string stringStory1_, stringStory2_, stringStory3_, stringStory4_;

    // The story has shown its lines; the level flow now makes the two moves it talks about.
    static inline engine::Event<> OnStoryContinue;

    static constexpr float PANEL_FADE_DURATION = 0.5f;
    static constexpr float CAT_SLIDE_FROM_Y = 120;
    static constexpr float END_AFTER_WIN = 3.0f;
    static constexpr float DESTROY_AFTER_OTHER_LEVEL = 1.5f;

    // The story of the running game scene, or null.
    static GameStory* Current();
    // What storyText1 and storyText2 show now ("" when hidden).
    std::vector<std::string> ShownTexts() const;
    // The story cat's animation on track 0 ("" when none).
    std::string CatAnimation() const;

    bool IsEnded() const { return _isEnded; }
    void End();
    // The skip button: ends the story at once and skips level 0 without a booster (as soon as the
    // board is at rest, if it is moving).
    void Skip();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLevelStarted(int level);
    void OnLevelWon(int level);
    void Begin();
    // Stops everything the story runs: routines, tweens, typing, the pending end and destruction.
    void StopSequences();
    void HideAll();
    void ShowBlocker(bool on);
    engine::Routine Intro();
    engine::Routine SkipWhenAtRest();

    bool _isEnded = true;
    bool _isWon = false;        // level 0 was won while the story ran
    bool _skipPending = false;  // the skip waits for the board to come to rest
    bool _faded = false;        // the end's fade-out has finished
    float _catPlaceY = 0;
    engine::RoutineId _intro = 0;
    std::vector<engine::Tween> _tweens;
    engine::Tween _endCall, _destroyCall;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Velloran
