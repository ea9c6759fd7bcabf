#include "meta/UICoinMgr.h"

#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "shell/AudioManager.h"

namespace Velloran {
namespace {

engine::Weak<UICoinMgr> g_instance;

constexpr int COIN_VALUE = 10;
// Out of the origin, then on to the coin bar.
constexpr float FLIGHT_TIME = 1.0f;
constexpr float RECEIVE_DELAY = 0.5f;

}  // namespace

UICoinMgr* UICoinMgr::Instance() {
    return g_instance.Get();
}

void UICoinMgr::Awake() {
    g_instance = this;
}

void UICoinMgr::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

void UICoinMgr::SpawnWin(int num) {
    SpawnCoin(num, "win", true);
}

void UICoinMgr::SpawnComplete(int num) {
    SpawnCoin(num, "complete", false);
}

void UICoinMgr::SpawnCoin(int num, const char* origin, bool isWin) {
    _coinSpawned = num;
    if (isWin) OnAdRewardClicked.Invoke();
    engine::automation::Record("coin_burst", {{"num", num}, {"origin", origin}});
    AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_GOLD, AudioManager::SoundType::SFX, false);
    engine::Weak<UICoinMgr> self(this);
    for (int i = 0; i < num; ++i) {
        engine::Tweens::DelayedCall(FLIGHT_TIME + 0.02f * static_cast<float>(i), [self, isWin] {
            auto* mgr = self.Get();
            if (!mgr) return;
            Progress::Player().AddCoin(COIN_VALUE);
            if (--mgr->_coinSpawned == 0 && isWin)
                engine::Tweens::DelayedCall(RECEIVE_DELAY, [self] {
                    if (auto* m = self.Get()) m->TriggerReceiveReward();
                }).SetTarget(&mgr->gameObject());
        }).SetTarget(&gameObject());
    }
}

void UICoinMgr::TriggerReceiveReward() {
    OnAdRewardReceived.Invoke();
}

}  // namespace Velloran
