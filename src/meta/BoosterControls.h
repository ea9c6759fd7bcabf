#pragma once

#include <array>
#include <memory>
#include <string>

#include "common/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Velloran {

class BoosterPackSO;

// On the item-removal button: points the button at the booster of the level's obstacle mode.
class BoosterItemHandler : public engine::Component {
public:
    std::array<std::shared_ptr<BoosterPackSO>, GAME_MODE_COUNT> boosterPacks;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription _modeLoaded;
};

// The mode picture of the item-removal control. Levels without obstacles (and a board whose last
// item is gone) hide the whole control.
class BoosterImageHandler : public engine::Component {
public:
    engine::Weak<engine::Image> itemBooster;
    std::array<std::string, GAME_MODE_COUNT> itemSprites;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Show(int mode);
    engine::Subscription _modeLoaded;
};

// On the extra-branch button: one extra branch a level, so the button stays off after use until the
// next level (normal or challenge) starts.
class BoosterBranch : public engine::Component {
public:
    engine::Weak<engine::Button> button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetOn(bool on);
    engine::Subscription _levelStarted, _challengeLevelStarted, _used;
};

// On the undo button: usable exactly while the undo history holds a move.
class BoosterUndoController : public engine::Component {
public:
    engine::Weak<engine::Button> button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetOn(bool on);
    engine::Subscription _available, _depleted, _levelStarted, _challengeLevelStarted;
};

}  // namespace Velloran
