#pragma once

#include "common/Enums.h"
#include "common/ObjectPool.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace Velloran {

class Coin;

// Pool of the coins that fly from a released branch to the coin bar. Each coin that lands swells the
// bar above `uiPos` and adds its value to the shown count; the balance was credited on release.
class CoinMgr : public ObjectPool<Coin> {
public:
    static constexpr float FLIGHT_DURATION = 0.5f;
    static constexpr float CHALLENGE_VALUE = 0.3f;

    int poolSize = 8;
    engine::Weak<engine::RectTransform> uiPos;  // the game screen's coin icon

    void FlyToUI(Coin* coin, float value);
    void Return(Coin* coin) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Arrive(Coin* coin, float value);

    engine::Subscription _onSpawned;
};

// A world-space coin: it waits a moment after its cat left (the tip-side coin first), then flies home.
class Coin : public engine::Component, public IHideable {
public:
    static constexpr float SPAWN_DELAY = 0.5f;
    static constexpr float SPAWN_DELAY_STEP = 0.05f;

    static inline engine::Event<Coin*, float> OnSpawned;

    void Spawn(engine::Vec3 pos, int delayIndex, float coinValue);
    void Hide() override;

    int DelayIndex() const { return _delayIndex; }
    float OrgScale() const { return _orgScale; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orgScale = 1;
    int _delayIndex = 0;
    engine::Subscription _onUndo;
};

}  // namespace Velloran
