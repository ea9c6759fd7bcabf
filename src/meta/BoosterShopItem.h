#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

class BoosterPackSO;

// One entry of the coin shop's booster grid: a single booster or a pack of them for coins.
class BoosterShopItem : public engine::Component {
public:
    engine::Weak<engine::GameObject> bgNormal, bgPack, bgPremium;
    engine::Weak<engine::Image> item;
    engine::Weak<engine::Text> txtName, txtPrice, txtSaleOff;  // the sale tag is txtSaleOff's parent
    engine::Weak<engine::Button> btnBuy;

    // A purchase went through: the entry's icon, where the bought icon pops out.
    static inline engine::Event<engine::Image*> OnBoosterShopItemBought;

    void SetData(std::shared_ptr<BoosterPackSO> data, bool isPack);
    void SetPremiumBg();
    void Buy();

    const std::shared_ptr<BoosterPackSO>& Data() const { return _data; }
    bool IsPack() const { return _isPack; }

    // "x1 Undo", "x3 Branches", "x3 Undo", "x3 Bomb " (the blank keeps the shop's labels aligned).
    static std::string Label(const std::string& shopName, bool isPack);

protected:
    void Awake() override;
    // Prices may have come from a fetch since the entry was filled.
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

private:
    void Refresh();

    std::shared_ptr<BoosterPackSO> _data;
    bool _isPack = false;
    bool _premium = false;
    engine::Subscription _buy;
};

// The coin shop's booster grid: every booster as a pack and as a single, three to a row.
class CoinShopHandler : public engine::Component {
public:
    static constexpr float ROW_HEIGHT = 401;
    static constexpr int COLUMNS = 3;

    engine::Weak<engine::RectTransform> boosterPanel;  // the scroll view's content
    std::function<BoosterShopItem*(engine::Transform*)> boosterShopItemTemplate;

    int ItemCount() const { return _count; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Add(std::shared_ptr<BoosterPackSO> data, bool isPack, bool premium);
    int _count = 0;
};

}  // namespace Velloran
