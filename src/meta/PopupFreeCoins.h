#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Velloran {

class GetCoinAfterAdFreeCoinsPopup;

// Offers free coins for a video after every few closes of the shop, while the player has free-coin
// videos left today. The count of closes lives for this run only.
class PopupFreeCoins : public engine::Component {
public:
    static constexpr int DEFAULT_SHOP_CLOSED_LIMIT = 3;

    engine::Weak<engine::GameObject> panel, popup;
    engine::Weak<GetCoinAfterAdFreeCoinsPopup> btnClaim;
    engine::Weak<engine::Button> btnClose;

    void OnShopHidden();
    void Close();
    bool IsShown() const;
    int ShopClosedCounter() const { return _shopClosedCounter; }
    int ShopClosedLimit() const { return _shopClosedLimit; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int _shopClosedCounter = 0;
    int _shopClosedLimit = DEFAULT_SHOP_CLOSED_LIMIT;
    int _adWatchedAtShow = 0;
    engine::Subscription _onShopHidden;
};

// The free-coins popup on its own canvas above the game, and the running one (or null).
PopupFreeCoins* BuildPopupFreeCoins();
PopupFreeCoins* FindPopupFreeCoins();

}  // namespace Velloran
