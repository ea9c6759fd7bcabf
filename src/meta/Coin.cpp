#include "meta/Coin.h"

#include "engine/automation/Commands.h"

namespace Velloran {

void CoinMgr::Start() {
    InitialSize = poolSize;
    ObjectPool<Coin>::Start();
}

void CoinMgr::Return(Coin* coin) {
    ObjectPool<Coin>::Return(coin);
    if (coin) coin->transform().SetParent(&transform(), false);
}

void Coin::Spawn(engine::Vec3 pos, int delayIndex, float coinValue) {
    _delayIndex = delayIndex;
    gameObject().SetActive(true);
    transform().SetPosition(pos);
    engine::automation::Record(
        "coin", {{"x", pos.x}, {"y", pos.y}, {"delayIndex", delayIndex}, {"value", coinValue}});
    OnSpawned.Invoke(this, coinValue);
    Hide();
}

void Coin::Hide() {
    if (auto* pool = dynamic_cast<CoinMgr*>(ObjectPool<Coin>::Instance())) {
        pool->Return(this);
    } else {
        gameObject().SetActive(false);
    }
}

}  // namespace Velloran
