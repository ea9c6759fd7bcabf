#pragma once

#include <string>

#include "common/Singleton.h"

namespace Velloran {

class BoosterPackSO;

// The game's front to the SDK: the screen on show, coin earn and spend events, and the game's own
// gate in front of the interstitial ads (a level threshold, a cooldown and a play count).
class SDKManager : public Singleton<SDKManager> {
public:
    std::string LastScreen = "Ingame";
    // Read from remote configuration while it still holds this value.
    static constexpr int UNSET_INTER_LEVEL = 2;
    int show_inter_at_level = UNSET_INTER_LEVEL;

    void LogScreenView(const std::string& name);
    void LogClickShop(const std::string& name);
    void LogCoinEarned(int amount, const std::string& itemType, const std::string& itemID);
    void LogCoinSpent(int amount, const std::string& itemType, const std::string& itemID);
    void LogRewardBooster(const BoosterPackSO& booster);
    // True when an interstitial was asked for. "on_focus" ignores the play count.
    bool ShowInterstitial(const std::string& placement);

    int PlayCount() const { return _playCount; }
    float InterstitialTime() const { return _interstitialTime; }

protected:
    void Update() override;

private:
    int _playCount = 0;
    int _playCountLimit = 1;
    float _interstitialTime = 0;
    int _interstitialInterval = 31;
};

}  // namespace Velloran
