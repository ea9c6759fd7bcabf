#pragma once

#include "common/ObjectPool.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace Velloran {

// An interface coin of a reward burst.
class UICoin : public engine::Component {
public:
    engine::Weak<engine::RectTransform> _rectTransform;
    float _orgScale = 1;

    void Awake() override;
};

// Bursts of interface coins from a reward popup into a coin bar: each coin springs out, then flies
// to its bar, swells it and adds 10 to the shown count. The caller has credited the balance before.
class UICoinMgr : public ObjectPool<UICoin> {
public:
    static constexpr float COIN_VALUE = 10;
    static constexpr float SPREAD = 150;  // canvas units (1.5 world units) around the origin
    static constexpr float SPRING_DURATION = 0.5f;
    static constexpr float MAX_WAIT = 0.2f;
    static constexpr float FLIGHT_DURATION = 0.5f;
    static constexpr float REWARD_DELAY = 0.5f;

    int poolSize = 12;
    engine::Weak<engine::RectTransform> spawnPosWin, spawnPosComplete, spawnPosPopup, shopCoinFishPos;
    engine::Weak<engine::RectTransform> targetPos, shopCoinBarPos, popupCoinFishPos;

    // A win reward's burst began (the win popup hides its next button) and, 0.5 s after its last
    // coin landed, ended (the popup on screen closes and the shown count meets the balance).
    static inline engine::Event<> OnAdRewardClicked;
    static inline engine::Event<> OnAdRewardReceived;

    static UICoinMgr* Current() { return dynamic_cast<UICoinMgr*>(Instance()); }

    void SpawnWin(int num);
    void SpawnComplete(int num);
    void SpawnShop(int num);
    void SpawnPopup(int num);
    void SpawnCoin(int num, engine::RectTransform* origin, engine::RectTransform* target, bool isWin,
                   const char* kind = "custom");
    void TriggerReceiveReward();

    // Coins still in the air in the latest burst (overlapping bursts share it).
    int CoinSpawned() const { return _coinSpawned; }

protected:
    void Start() override;

private:
    void Arrive(UICoin* coin, engine::RectTransform* target, bool isWin);
    // A UI element's pivot in this pool's own space, where the coins move.
    engine::Vec2 LocalPoint(const engine::RectTransform& rect) const;

    int _coinSpawned = 0;
};

// Makes the interface coin pool at the top of `parent` (a full-screen node of the popups' canvas).
UICoinMgr* BuildUICoinMgr(engine::Transform* parent);

}  // namespace Velloran
