#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "meta/NewMarker.h"

namespace engine {
class Button;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace Velloran {

class BaseSkinSO;

// One skin's card in a skin tab of the shop: its preview, price and buy button, and the marks for
// locked, owned, premium and new. The card's object carries the skin's asset name, so the card can
// be found by the skin it shows.
class ShopItem : public engine::Component {
public:
    engine::Weak<engine::GameObject> panelItem;  // everything of the skin: preview, price, marks
    engine::Weak<engine::Image> itemImage;       // branch and theme skins
    engine::Weak<engine::SkeletonAnimation> catView;
    engine::Weak<engine::Button> btnBuy;
    engine::Weak<engine::Text> txtPrice;
    engine::Weak<engine::GameObject> icoOwned, icoPremium, icoNew, panelLocked;
    engine::Weak<engine::Text> txtLevelUnlock;
    engine::Weak<engine::Button> btnCard;  // a tap on the card itself
    engine::Weak<engine::Image> imgFrame;  // the card's frame, premium or normal
    std::string frameNormal, framePremium;
    float newMarkerDuration = 1;
    float thumbnailSize = 240;

    // Tapping an owned card asks for the owned skins (the inventory view).
    static inline engine::Event<> OnInventoryOpened;

    static constexpr float REVEAL_DELAY = 0.2f;
    static constexpr const char* CHEER_ANIMATION = "cheer";

    virtual ~ShopItem() = default;

    void SetData(BaseSkinSO* skin);
    BaseSkinSO* Data() const { return _data; }
    void SetUnlockLevel(int level);
    bool IsOwned() const;
    bool IsSaleOff() const;
    // The card's buy button: the skin for its real price, equipped at once.
    void Buy();
    // Buttons and marks from the skin's status: buyable exactly when unlocked and not owned.
    void Recheck();
    float NewMarkerTime() const { return _newMarker.Time(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    virtual void UpdatePrice();
    // After a purchase: no second one, the owned mark instead of the new one.
    void ShowBought();
    void OnClickCard();

    float CatScale();

    BaseSkinSO* _data = nullptr;
    float _catScale = -1;  // read from the preview when first needed

private:
    void ShowCatPreview();
    void ShowSpritePreview();
    void ShowOwnership();
    void RevealLater();

    NewMarkerTimer _newMarker;
    engine::Tween _showTween;
    engine::Subscription _onJustBought, _onSaleOff, _buy, _card;
};

// A card of the day's deals: the skin with its discount, or a coming-soon panel when the day's
// draw left this slot empty.
class ShopItemSale : public ShopItem {
public:
    engine::Weak<engine::GameObject> panelSaleOff;
    engine::Weak<engine::Text> txtSaleRatio;
    engine::Weak<engine::GameObject> panelComingSoon;

    static constexpr const char* COMING_SOON_NAME = "ComingSoon";

    void ComingSoon();
    void SaleOff();
    bool IsComingSoon() const { return _comingSoon; }

protected:
    void UpdatePrice() override;

private:
    bool _comingSoon = false;
};

}  // namespace Velloran
