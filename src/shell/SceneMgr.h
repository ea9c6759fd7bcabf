#pragma once

#include <memory>

#include "common/Singleton.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class AsyncOperation;
class Image;
}  // namespace engine

namespace Velloran {

// The two scenes of the app.
enum class SceneIndexes : int { Preload = 0, Game = 1 };

// Switches scenes behind a fade to black. It lives in the boot scene with its overlay and stays
// for the life of the app.
class SceneMgr : public Singleton<SceneMgr> {
public:
    static constexpr float FADE_DURATION = 0.5f;

    engine::Weak<engine::Image> blackFiller;

    // Fades to black, lets the held-back scene load finish, then fades back.
    void ActivateScene(const std::shared_ptr<engine::AsyncOperation>& loader);
    bool IsSwitching() const { return _switching; }

private:
    engine::Tween _fade;
    bool _switching = false;
};

}  // namespace Velloran
