#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "shell/UiKit.h"

namespace engine {
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace Velloran {

// The coin bar's number: the player's shown coin count as a plain integer, rewritten only in the
// frames it changed.
class CoinBarHandler : public engine::Component {
public:
    engine::Weak<engine::Text> _text;

    void UpdateTextCoin();
    void OnEnable() override;
    void Update() override;

private:
    int _coinValue = -1;
};

// The coin bar's bounce: every coin that lands swells it a little (up to 1.1) and sparks the stars;
// it shrinks back at `shrinkSpeed` per second.
class CoinBarAnimation : public engine::Component {
public:
    static constexpr float PUNCH_STEP = 0.02f;
    static constexpr float PUNCH_MAX = 1.1f;
    static constexpr int STARS_PER_PUNCH = 10;

    float shrinkSpeed = 0.2f;
    // Stars live in the world, over the canvas; the bar moves them to its icon on every punch.
    engine::Weak<engine::ParticleSystem> psStar;
    engine::Weak<engine::RectTransform> starAnchor;

    void Punch();
    float TargetScale() const { return _targetScale; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _orgScale = 1;
    float _targetScale = 1;
};

// The coin bar inside a popup: slides in from the right when the popup opens and out when it
// closes. Both slides are built once and replayed.
class CoinBarPopup : public engine::Component {
public:
    static constexpr float SLIDE = 720;

    void Play();
    void Stop() {}
    void Hide();

    void Start() override;

private:
    void BuildTweens();

    engine::Tween _tweenerMoveIn, _tweenerMoveOut;
    float _x0 = 0;
    bool _built = false;
};

// Marks the coin bar of the game screen: hidden during the opening story, visible from level 1 on.
class IngameCoinBar : public engine::Component {
public:
    void Awake() override;

private:
    engine::Subscription _onLevelStarted, _onLevelUp;
};

// What a coin bar is made of, for the code that places one.
struct CoinBarParts {
    engine::GameObject* root = nullptr;
    engine::RectTransform* icon = nullptr;  // where flying coins land
    CoinBarAnimation* animation = nullptr;
    CoinBarHandler* handler = nullptr;
};

// Builds a coin bar (backdrop, coin icon, number, stars) at `place` under `parent`, about 400 x 120
// canvas units at scale 1. The game screen adds IngameCoinBar to it; a popup adds CoinBarPopup.
CoinBarParts BuildCoinBar(engine::Transform* parent, const UiKit::Place& place);

// A UI element's pivot in its root canvas's units, laid out as it will be drawn (`layOut` false:
// as last laid out, for callers that lay the canvas out themselves).
engine::Vec2 UiCanvasPoint(const engine::RectTransform& rect, bool layOut = true);
// The world point under a UI element's pivot (through its canvas and the main camera), and the width
// in world units that the element's rectangle covers on screen.
engine::Vec3 UiWorldPoint(const engine::RectTransform& rect, bool layOut = true);
float UiWorldWidth(const engine::RectTransform& rect, bool layOut = true);

}  // namespace Velloran
