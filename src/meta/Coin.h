#pragma once

#include <memory>

#include "common/Enums.h"
#include "common/ObjectPool.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Velloran {

class Coin;

// Pool of the coins that fly from a released branch to the coin bar.
class CoinMgr : public ObjectPool<Coin> {
public:
    int poolSize = 8;
    void Return(Coin* coin) override;

protected:
    void Start() override;
};

// A world-space coin. Its flight to the coin bar comes with the coin bar; until then a spawned
// coin records itself and goes straight back to its pool.
class Coin : public engine::Component, public IHideable {
public:
    static inline engine::Event<Coin*, float> OnSpawned;

    void Spawn(engine::Vec3 pos, int delayIndex, float coinValue);
    void Hide() override;

    int DelayIndex() const { return _delayIndex; }

private:
    int _delayIndex = 0;
};

}  // namespace Velloran
