#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/DateSource.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class RectTransform;
class ScrollView;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

class BaseSkinSO;
class ShopItem;
class ShopItemSale;
struct Reward;

// The shop view of one skin tab: today's three deals over the whole catalogue. Catalogue cards
// are made once, when the panel is created; owned skins move to the end of the row, and a skin on
// sale shows only among the deals. The deals are drawn again at local midnight, or now for a
// rewarded video.
class ShopPanel : public engine::Component {
public:
    static constexpr int DEAL_COUNT = 3;
    static constexpr float CARD_SPACING = 5;
    static constexpr const char* DEAL_PLACEMENT = "get_deal";
    static constexpr const char* DEAL_LOG_KEY = "reward_shop";

    SkinType skinType = SkinType::Cat;
    std::function<ShopItem*(engine::Transform*)> shopItemTemplate;
    std::function<ShopItemSale*(engine::Transform*)> shopItemSaleTemplate;
    engine::Weak<engine::Text> txtDealTime;
    engine::Weak<engine::Button> btnResetDeal;
    engine::Weak<engine::RectTransform> dealItems;
    engine::Weak<engine::ScrollView> unlockScroll;
    float cardWidth = 330;

    // The deal redraw's reward type: "reset_cat", "reset_branch" or "reset_theme".
    std::string RewardType() const;
    // The level whose win unlocks the skin at `position` of this kind's catalogue; 0 for a skin
    // that level progress never unlocks (the defaults).
    int UnlockLevelOf(std::size_t position) const;
    // "hh:mm:ss" left until the next local midnight.
    static std::string DealTimeText(const engine::DateTime& now);

    // Makes the cards and starts listening; the builder calls it at once so that opening a tab
    // never builds cards (else the panel does when it is created).
    void Build();
    void FillDeals();
    // Shows every catalogue card whose skin is not on sale, in catalogue order with the owned ones
    // last, and sizes the row to them.
    void RebuildScroll();
    void CheckResetButton();
    // The redraw button: a rewarded video, paid with a fresh draw of the deals.
    void ResetDeal();
    void ReceiveReward(const Reward& reward);

    // Catalogue cards in their current order, and the three deal cards.
    std::vector<ShopItem*> Cards() const;
    std::vector<ShopItemSale*> Deals() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::vector<BaseSkinSO*> Catalogue() const;
    std::vector<BaseSkinSO*> SaleList() const;
    bool HasSaleableSkin() const;

    std::vector<engine::Weak<ShopItem>> _cards;
    std::array<engine::Weak<ShopItemSale>, DEAL_COUNT> _dealItems;
    bool _built = false;
    int _shownSeconds = -1;  // the deal timer's last text, so it is written once a second
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Velloran
