#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/RewardedVideo.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

class PopupShop;

// The "({0}/{1})" label under a free-coins button: videos watched today of the daily limit.
class UpdateTextDailyLimit : public engine::Component {
public:
    int adWatched = -1;  // last value shown

    void UpdateText();
    void UpdateText(const std::string& text);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Text* Label();

    engine::Weak<engine::Text> _text;
};

// A video button that pays a fixed number of coins, up to the daily limit of free-coin videos.
class GetCoinAfterAd : public engine::Component {
public:
    std::string identifier = "free_coin";  // reward type
    int coinAmount = 100;
    engine::Weak<Velloran::UpdateTextDailyLimit> UpdateTextDailyLimit;

    void RequestRewardAd();
    void ReceiveReward(const Reward& reward);

protected:
    void Awake() override;
    void Update() override;
    // The coins fly from the shop's coin origin to its coin bar.
    virtual void SpawnCoin();

private:
    engine::Weak<engine::Button> _button;
};

// The same button inside the free-coins popup: its coins burst from the popup.
class GetCoinAfterAdFreeCoinsPopup : public GetCoinAfterAd {
protected:
    void SpawnCoin() override;
};

// A free-coins button with its daily-limit label under it. `inPopup` makes the free-coins popup's
// claim button.
engine::Button* BuildFreeCoinsButton(engine::Transform& parent, const std::string& name,
                                     engine::Vec2 position, bool inPopup = false);
// The shop's free-coins button, "btnFreeCoins", in the top left corner of its window.
engine::Button* AddFreeCoinsToShop(PopupShop& shop);

}  // namespace Velloran
