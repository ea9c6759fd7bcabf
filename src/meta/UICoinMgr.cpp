/*
 * Flies bursts of pooled coins to a coin bar and credits the player as they land. The four Spawn
 * methods choose the start, the target and the label, then SpawnCoin() launches the coins and
 * Arrive() returns, credits and counts them down. In a win burst the last arrival also leads,
 * after a short delay, to OnAdRewardReceived.
 */
#include "meta/UICoinMgr.h"

#include "core/Progress.h"
#include "core/Sounds.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"
#include "shell/UiKit.h"

namespace Velloran {

void UICoin::Awake() {
    _rectTransform = gameObject().GetComponent<engine::RectTransform>();
    // Remembers the built scale, because a flight ends at the target's scale and the pooled coin
    // is reused.
    _orgScale = transform().LocalScale().x;
}

void UICoinMgr::Start() {
    InitialSize = poolSize;
    ObjectPool<UICoin>::Start();
}

engine::Vec2 UICoinMgr::LocalPoint(const engine::RectTransform& rect) const {
    engine::Vec2 canvasPoint = UiCanvasPoint(rect);
    auto* own = gameObject().GetComponent<engine::RectTransform>();
    if (!own) return canvasPoint;
    UiCanvasPoint(*own);
    // Coins are placed by local position, so the canvas point is brought into this manager's own
    // space.
    return own->LocalToCanvas().Inverse().Apply(canvasPoint);
}

void UICoinMgr::SpawnWin(int num) {
    SpawnCoin(num, spawnPosWin.Get(), targetPos.Get(), true, "win");
}
void UICoinMgr::SpawnComplete(int num) {
    SpawnCoin(num, spawnPosComplete.Get(), targetPos.Get(), false, "complete");
}
void UICoinMgr::SpawnShop(int num) {
    SpawnCoin(num, shopCoinFishPos.Get(), shopCoinBarPos.Get(), false, "shop");
}
void UICoinMgr::SpawnPopup(int num) {
    SpawnCoin(num, spawnPosPopup.Get(), popupCoinFishPos.Get(), false, "popup");
}

void UICoinMgr::SpawnCoin(int num, engine::RectTransform* origin, engine::RectTransform* target, bool isWin,
                          const char* kind) {
    if (num < 0) num = 0;
    _coinSpawned = num;
    engine::automation::Record("coin_burst", {{"burst", kind}, {"count", num}});
    if (isWin) OnAdRewardClicked.Invoke();
    PlaySfx(AudioManager::SoundID::SFX_GOLD);
    // No coin will land to finish an empty win burst, so the reward event is sent from here.
    if (num == 0) {
        if (isWin) TriggerReceiveReward();
        return;
    }
    engine::Vec2 from = origin ? LocalPoint(*origin) : engine::Vec2{0, 0};
    // Without a target the coins spring out and come back to where they started.
    engine::Vec2 to = target ? LocalPoint(*target) : from;
    float scale = target ? target->transform().LocalScale().x : 1.0f;
    engine::Weak<engine::RectTransform> weakTarget(target);
    for (int i = 0; i < num; ++i) {
        UICoin* coin = Get();
        // When the pool has no coin to give, its arrival is counted at once, so the player still
        // gets its value and a win burst still reaches zero.
        if (!coin) {
            Arrive(nullptr, target, isWin);
            continue;
        }
        auto& t = coin->transform();
        coin->gameObject().SetActive(true);
        t.SetLocalScale(coin->_orgScale);
        t.SetLocalPosition({from.x, from.y, 0});
        engine::Vec3 spring{from.x + engine::Random::Range(-SPREAD, SPREAD),
                            from.y + engine::Random::Range(-SPREAD, SPREAD), 0};
        float wait = engine::Random::Range(0.0f, MAX_WAIT);
        if (wait >= MAX_WAIT) wait = 0;  // the source's range is closed; the wait is below 0.2 s
        // Picks one of two curves for the vertical move while the horizontal one stays the same,
        // so the coins' paths differ.
        engine::Ease rise = engine::Random::Range(0, 2) == 0 ? engine::Ease::InSine : engine::Ease::OutSine;
        engine::Weak<UICoin> weak(coin);
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::LocalMove(t, spring, SPRING_DURATION).SetEase(engine::Ease::OutQuad))
            .AppendInterval(wait)
            .Append(engine::Tweens::Scale(t, scale, FLIGHT_DURATION).SetEase(engine::Ease::InQuad))
            .Join(engine::Tweens::LocalMoveX(t, to.x, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad))
            .Join(engine::Tweens::LocalMoveY(t, to.y, FLIGHT_DURATION).SetEase(rise))
            .SetTarget(&coin->gameObject())
            .OnComplete([this, weak, weakTarget, isWin] { Arrive(weak.Get(), weakTarget.Get(), isWin); });
    }
}

void UICoinMgr::Arrive(UICoin* coin, engine::RectTransform* target, bool isWin) {
    if (coin) Return(coin);
    if (target)
        if (auto* bar = target->gameObject().GetComponentInParent<CoinBarAnimation>()) bar->Punch();
    // Paid per landing, so a burst of 10 adds 10 * COIN_VALUE. This does not depend on the coin or
    // the bar still existing.
    Progress::Player().AddCoin(COIN_VALUE);
    _coinSpawned -= 1;
    if (isWin && _coinSpawned == 0) {
        // The manager may be destroyed during the delay, so the call checks a weak reference
        // first.
        engine::Weak<UICoinMgr> weak(this);
        engine::Tweens::DelayedCall(REWARD_DELAY, [weak] {
            if (auto* mgr = weak.Get()) mgr->TriggerReceiveReward();
        }).SetTarget(&gameObject());
    }
}

void UICoinMgr::TriggerReceiveReward() {
    OnAdRewardReceived.Invoke();
}

UICoinMgr* BuildUICoinMgr(engine::Transform* parent) {
    auto* root = UiKit::StretchNode(parent, "UICoinMgr", false);
    auto* mgr = root->AddComponent<UICoinMgr>();
    // The pool's recipe for a new coin, set before the root is switched on. Raycasts are off so
    // that flying coins do not block taps.
    mgr->Builder = [](engine::Transform* poolParent) {
        auto* image = UiKit::Picture(poolParent, "UICoin", "ui/coin", {{0.5f, 0.5f}, {0, 0}, {110, 110}});
        image->RaycastTarget = false;
        image->gameObject().AddComponent<UICoin>();
        return &image->gameObject();
    };
    root->SetActive(true);
    return mgr;
}

}  // namespace Velloran
