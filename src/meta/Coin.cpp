/*
 * Moves a coin from the board to the coin icon and then counts its value. Coin::Spawn places the
 * coin and starts a delay, whose end fires Coin::OnSpawned; CoinMgr answers with the flight in
 * FlyToUI and finishes in Arrive, which returns the coin to the pool and raises the shown count.
 * Delay and flight both carry the coin's game object as tween target, so Hide can stop a coin at
 * either stage.
 */
#include "meta/Coin.h"

#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"

namespace Velloran {

// ---- CoinMgr ----

void CoinMgr::Awake() {
    ObjectPool<Coin>::Awake();
    _onSpawned = Coin::OnSpawned.Subscribe([this](Coin* coin, float value) { FlyToUI(coin, value); });
}

void CoinMgr::Start() {
    InitialSize = poolSize;
    ObjectPool<Coin>::Start();
}

void CoinMgr::Return(Coin* coin) {
    ObjectPool<Coin>::Return(coin);
    if (coin) coin->transform().SetParent(&transform(), false);
}

void CoinMgr::FlyToUI(Coin* coin, float value) {
    auto* target = uiPos.Get();
    if (!coin || !target) {
        // No coin bar on screen: the coin has nowhere to go, but its value still shows.
        Arrive(coin, value);
        return;
    }
    engine::Vec3 to = UiWorldPoint(*target);
    // Lands at the icon's size on screen.
    float coinWidth = coin->OrgScale();
    if (auto* sprite = coin->gameObject().GetComponent<engine::SpriteRenderer>())
        coinWidth = sprite->Size().x * coin->OrgScale();
    // Solves for the local scale at which the sprite is as wide as the icon. A sprite 2 units wide
    // at scale 0.5 covers 1 unit; for an icon 0.8 wide the result is 0.5 * 0.8 / 1 = 0.4, and 2 *
    // 0.4 = 0.8.
    float scale = coinWidth > 0 ? coin->OrgScale() * UiWorldWidth(*target) / coinWidth : coin->OrgScale();

    auto& t = coin->transform();
    // If the coin is destroyed in flight, this yields null and Arrive still counts the value.
    engine::Weak<Coin> weak(coin);
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Scale(t, scale, FLIGHT_DURATION).SetEase(engine::Ease::InQuad))
        .Join(engine::Tweens::MoveX(t, to.x, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad))
        .Join(engine::Tweens::MoveY(t, to.y, FLIGHT_DURATION).SetEase(engine::Ease::InSine))
        .SetTarget(&coin->gameObject())
        .OnComplete([this, weak, value] { Arrive(weak.Get(), value); });
}

void CoinMgr::Arrive(Coin* coin, float value) {
    // Undo or a cleared board took the coin away mid-air: its coins were taken back too.
    if (coin && !coin->gameObject().ActiveInHierarchy()) return;
    if (coin) Return(coin);
    if (auto* icon = uiPos.Get())
        if (auto* bar = icon->gameObject().GetComponentInParent<CoinBarAnimation>()) bar->Punch();
    bool challenge = GameMgr::HasInstance() && GameMgr::Instance()->IsChallengeMode();
    // In challenge mode a coin worth 10 adds about 3.
    Progress::Player().AddCoin(challenge ? value * CHALLENGE_VALUE : value);
}

// ---- Coin ----

void Coin::Awake() {
    _orgScale = transform().LocalScale().x;
}

void Coin::OnEnable() {
    _onUndo = GameMgr::OnUndoBoosterUsed.Subscribe([this] { Hide(); });
}

void Coin::OnDisable() {
    _onUndo.Reset();
}

void Coin::Spawn(engine::Vec3 pos, int delayIndex, float coinValue) {
    _delayIndex = delayIndex;
    gameObject().SetActive(true);
    if (GameMgr::HasInstance()) transform().SetParent(&GameMgr::Instance()->transform(), false);
    // The position is set after the parent, since changing the parent without keeping the world
    // position would shift the coin. The scale is reset because the last flight left the coin at
    // the icon's size.
    transform().SetPosition({pos.x, pos.y + 0.3f, 0});
    transform().SetLocalScale(_orgScale);
    engine::automation::Record(
        "coin", {{"x", pos.x}, {"y", pos.y}, {"delayIndex", delayIndex}, {"value", coinValue}});
    engine::Weak<Coin> weak(this);
    engine::Tweens::DelayedCall(
        SPAWN_DELAY + SPAWN_DELAY_STEP * static_cast<float>(delayIndex),
        [weak, coinValue] {
            if (auto* coin = weak.Get()) OnSpawned.Invoke(coin, coinValue);
        },
        true)
        .SetTarget(&gameObject());
}

void Coin::Hide() {
    // Killed before the coin goes back, or the pending delay or flight would carry on with a coin
    // that may already be in use again.
    engine::Tweens::Kill(&gameObject());
    if (auto* pool = dynamic_cast<CoinMgr*>(ObjectPool<Coin>::Instance())) {
        pool->Return(this);
    } else {
        gameObject().SetActive(false);
    }
}

}  // namespace Velloran
