#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Velloran {

// The coins that burst out of reward popups. A burst of n coins adds n x 10 to the shown balance as
// they land; a win burst first raises OnAdRewardClicked and, 0.5 s after its last coin has landed,
// OnAdRewardReceived (which closes the popup on screen). The caller credits the balance itself.
class UICoinMgr : public engine::Component {
public:
    static UICoinMgr* Instance();

    static inline engine::Event<> OnAdRewardClicked;
    static inline engine::Event<> OnAdRewardReceived;

    void SpawnWin(int num);
    void SpawnComplete(int num);
    void SpawnCoin(int num, const char* origin, bool isWin);
    void TriggerReceiveReward();

    int CoinsInFlight() const { return _coinSpawned; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _coinSpawned = 0;
};

}  // namespace Velloran
