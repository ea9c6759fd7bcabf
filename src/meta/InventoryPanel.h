#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/NewMarker.h"
#include "meta/ShopItem.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollView;
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace Velloran {

class BaseSkinSO;
class CatInventorySO;
class InventorySO;

// Raised by a shop card when the player taps a skin already owned: its tab turns to the inventory.
inline engine::Event<>& InventoryOpened() {
    return ShopItem::OnInventoryOpened;
}

// One owned skin in a tab's inventory: its picture, and a button to wear it or the "in use" label.
class InventoryItem : public engine::Component {
public:
    engine::Weak<engine::Image> itemImage;            // branch and theme thumbnails
    engine::Weak<engine::SkeletonAnimation> catView;  // cat skins
    engine::Weak<engine::Button> btnUse;
    engine::Weak<engine::GameObject> txtUsed, icoPremium, icoNew;
    engine::Weak<engine::RectTransform> rect;  // what must be fully on screen to count as seen
    float newMarkerDuration = 1;

    static constexpr engine::Vec2 THUMBNAIL_BOX{330, 190};

    void SetData(BaseSkinSO* skin);
    // Shown only when owned; the use button while not worn, the label while worn.
    void Refresh();
    // Wears the skin (which also acknowledges it) and refreshes the whole panel.
    void Use();
    BaseSkinSO* Data() const { return _data; }
    float NewMarkerTime() const { return _newMarker.Time(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    BaseSkinSO* _data = nullptr;
    float _catScale = 1;
    NewMarkerTimer _newMarker;
    engine::Subscription _useClick;
};

// A tab's inventory: one card per catalogue skin, shown while owned, three to a row.
class InventoryPanel : public engine::Component {
public:
    std::shared_ptr<InventorySO> inventoryData;        // branch or theme catalogue
    std::shared_ptr<CatInventorySO> catInventoryData;  // or the cat catalogue
    std::function<InventoryItem*(engine::Transform*)> inventoryItemTemplate;
    engine::Weak<engine::RectTransform> inventoryContainer;  // a scroll view's content

    static constexpr int COLUMNS = 3;
    static constexpr float ROW_HEIGHT = 386;
    static constexpr float MIN_HEIGHT = 950;
    // Rows of owned skins, never shorter than the panel's page.
    static float ContainerHeight(int owned);

    // Refreshes every card and lays the shown ones out in rows from the top.
    void RefreshItems();
    const std::vector<engine::Weak<InventoryItem>>& Items() const { return _items; }
    InventoryItem* ItemFor(const BaseSkinSO* skin) const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Add(BaseSkinSO* skin);
    engine::ScrollView* Scroll() const;

    std::vector<engine::Weak<InventoryItem>> _items;
};

}  // namespace Velloran
