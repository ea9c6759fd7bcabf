#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncOperation;
class Button;
class SkeletonAnimation;
class Text;
struct AnimationEvent;
}  // namespace engine

namespace Velloran {

struct LoadOperation;

// The boot scene: sets up the process, loads the game data while the game scene loads in the
// background, shows the logo and the walking paws, plays the intro on the very first launch and
// then switches to the game behind a fade. A data file that cannot be used (a level list, a
// catalogue, the sound list, an animation) keeps the loading screen up with the reason on it.
class Preload : public engine::Component {
public:
    static constexpr const char* IS_TEST = "IsTest";
    static constexpr const char* IS_FIRST = "isFirst";
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int TWEEN_CAPACITY = 200;
    static constexpr int SEQUENCE_CAPACITY = 125;

    engine::Weak<engine::SkeletonAnimation> box, logo, paws;
    engine::Weak<engine::Text> txtLoading;
    engine::Weak<engine::Button> btnSkip;
    float minLoadingTime = 2.0f;
    // Why the scene's own animations could not be read, set by the scene builder; empty when they were.
    std::string skeletonFault;

    enum class State { SetUp, Loading, Intro, Switching, Failed };
    static const char* ToString(State state);

    // Leaves the boot scene now (the skip button does this too).
    void StartGame();

    State GetState() const { return _state; }
    bool IsGameDataLoaded() const { return _isGameDataLoaded; }
    const std::string& LoadError() const { return _loadError; }
    const std::shared_ptr<engine::AsyncOperation>& SceneLoad() const { return _sceneLoad; }

    static Preload* Current();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine LoadGameData();
    engine::Routine LoadingRoutine();
    engine::Routine IntroRoutine();
    void OnLogoEvent(const engine::AnimationEvent& e);
    void OnBoxEvent(const engine::AnimationEvent& e);
    std::optional<std::string> ContentFault() const;
    void Fail(const std::string& problem);
    void SetState(State state);

    std::shared_ptr<engine::AsyncOperation> _sceneLoad;
    std::shared_ptr<const LoadOperation> _levelsLoad, _challengeLoad;
    bool _isGameDataLoaded = false;
    State _state = State::SetUp;
    std::string _loadError;
    engine::Subscription _onPawsEvent, _onLogoEvent, _onBoxEvent, _onSkip;
};

}  // namespace Velloran
