#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Velloran {

// The game screen's level label.
class TxtLevel : public engine::Component {
public:
    engine::Weak<engine::Text> text;

    void ChangeLevel(int level);
    void ChangeChallengeLevel(int level);
    void UpdateText(const std::string& value);

    void Awake() override;

private:
    engine::Subscription _onLevelStarted, _onChallengeLevelStarted;
};

// An element shown only from `visibleLevel` on.
class EnabledAfterLevel : public engine::Component {
public:
    int visibleLevel = 1;

    void CheckEnable(int level);
    void Awake() override;

private:
    engine::Subscription _onLevelStarted;
};

// An element that steps aside while a level popup is open.
class HideOnPopupOpened : public engine::Component {
public:
    void Awake() override;

private:
    engine::Subscription _onShowed, _onHidden;
};

// An element that steps aside while the shop is open, and stays hidden if switched on meanwhile.
class HideOnShopOpened : public engine::Component {
public:
    bool isShopShowing = false;

    void Awake() override;
    void OnEnable() override;

private:
    engine::Subscription _onShowed, _onHidden;
};

// A button that cannot be pressed while a won level plays its ending.
class ButtonDisabledOnWinning : public engine::Component {
public:
    engine::Weak<engine::Button> button;

    void Awake() override;
    void Update() override;
};

// An overlay that takes the board's input away while it is on screen, and gives the screen it covered
// its view back when it goes.
class BlockIngameControlOnVisibled : public engine::Component {
public:
    static inline engine::Event<> OnBlockLayerEnabled;
    static inline engine::Event<> OnBlockLayerDisabled;

    std::string prevScreen;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Velloran
