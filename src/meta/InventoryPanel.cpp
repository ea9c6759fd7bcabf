/*
 * Builds a skin tab's inventory and lays its cards out in a grid. BuildInventoryPanel makes the
 * scroll view and gives the panel a catalogue, a card factory and a container. On Awake the panel
 * makes one card per skin, owned or not, and each later refresh lets the cards decide whether they
 * show and packs the shown ones into rows. A skin gained later therefore needs only RefreshItems,
 * not a new card.
 */
#include "meta/InventoryPanel.h"

#include <algorithm>
#include <cmath>

#include "common/Enums.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "meta/SkinPanels.h"
#include "meta/SkinViews.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

constexpr engine::Vec2 INVENTORY_CARD_SIZE{400, 366};
// Card height 366 plus this gap is 386, the panel's ROW_HEIGHT, so these three values must change
// together.
constexpr float INVENTORY_CARD_GAP = 20;
// The shop window draws on this layer at order 4; the cats stand on its cards.
constexpr int INVENTORY_CAT_ORDER = 5;
constexpr float INVENTORY_CAT_SCALE = 1.5f;  // a 140 px cat fills the card's picture area
constexpr engine::Color INVENTORY_USED_GREEN{0.18f, 0.49f, 0.27f, 1};

InventoryItem* BuildInventoryCard(engine::Transform* parent) {
    using UiKit::Place;
    auto* card = UiKit::Node(parent, "InventoryItem", {{0.5f, 1}, {0, 0}, INVENTORY_CARD_SIZE}, false);
    auto& t = card->transform();
    auto* item = card->AddComponent<InventoryItem>();
    item->rect = card->GetComponent<engine::RectTransform>();
    UiKit::Picture(&t, "frame", "ui/inv_card", {{0.5f, 0.5f}, {0, 0}, INVENTORY_CARD_SIZE})->RaycastTarget =
        false;
    auto* image = UiKit::Picture(&t, "itemImage", "", {{0.5f, 0.5f}, {0, 52}, InventoryItem::THUMBNAIL_BOX});
    image->RaycastTarget = false;
    item->itemImage = image;
    auto* spot = UiKit::Node(&t, "catSpot", {{0.5f, 0.5f}, {0, -36}, {10, 10}});
    spot->transform().SetLocalScale({INVENTORY_CAT_SCALE, INVENTORY_CAT_SCALE, 1});
    item->catView = SkinViews::MakeCatView(&spot->transform(), "catView",
                                           static_cast<int>(SortingLayer::Popup), INVENTORY_CAT_ORDER);

    auto* premium = UiKit::Picture(&t, "icoPremium", "ui/inv_premium", {{0, 1}, {62, -58}, {92, 84}});
    premium->RaycastTarget = false;
    item->icoPremium = &premium->gameObject();
    auto* fresh = UiKit::Picture(&t, "icoNew", "ui/inv_new", {{1, 1}, {-70, -46}, {132, 72}});
    fresh->RaycastTarget = false;
    UiKit::Label(&fresh->gameObject().transform(), "caption", "NEW", 44, {{0.5f, 0.5f}, {0, 4}, {124, 64}})
        ->RaycastTarget = false;
    item->icoNew = &fresh->gameObject();

    // The button and the label share one place, since Refresh shows just one of them at a time.
    Place bottom{{0.5f, 0}, {0, 70}, {280, 104}};
    auto* use = UiKit::MakeButton(&t, "btnUse", "ui/button_green", bottom, "Use");
    item->btnUse = use;
    auto* used = UiKit::Picture(&t, "txtUsed", "ui/inv_used", bottom);
    used->RaycastTarget = false;
    UiKit::Label(&used->gameObject().transform(), "caption", "In use", 50, {{0.5f, 0.5f}, {40, 4}, {180, 90}},
                 INVENTORY_USED_GREEN)
        ->RaycastTarget = false;
    item->txtUsed = &used->gameObject();
    return item;
}

}  // namespace

float InventoryPanel::ContainerHeight(int owned) {
    // Adding COLUMNS - 1 rounds the division up: 4 owned gives (4 + 2) / 3 = 2 rows, 772 high and
    // so raised to 950, while 7 gives 3 rows and 1158. Negative counts are taken as 0.
    int rows = (std::max(owned, 0) + COLUMNS - 1) / COLUMNS;
    return std::max(static_cast<float>(rows) * ROW_HEIGHT, MIN_HEIGHT);
}

void InventoryPanel::Awake() {
    // The cat catalogue wins if both are set; with neither, the panel stays empty.
    if (catInventoryData)
        for (auto& s : catInventoryData->inventory) Add(s.get());
    else if (inventoryData)
        for (auto& s : inventoryData->inventory) Add(s.get());
}

void InventoryPanel::Add(BaseSkinSO* skin) {
    auto* container = inventoryContainer.Get();
    if (!skin || !container || !inventoryItemTemplate) return;
    InventoryItem* item = inventoryItemTemplate(&container->transform());
    if (!item) return;
    // The automation driver and the tests reach a card's buttons by the skin's asset name.
    item->gameObject().SetName(skin->AssetName);
    item->SetData(skin);
    // Only a weak handle is kept, so a destroyed card is skipped later instead of being used.
    _items.emplace_back(item);
}

void InventoryPanel::OnEnable() {
    RefreshItems();
    if (auto* scroll = Scroll()) scroll->ScrollToTop();
}

void InventoryPanel::RefreshItems() {
    // Counts the shown cards and doubles as the next free slot, so hidden cards leave no gap.
    int shown = 0;
    for (auto& weak : _items) {
        auto* item = weak.Get();
        if (!item) continue;
        item->gameObject().SetActive(true);  // so that the refresh decides whether it shows
        item->Refresh();
        if (!item->gameObject().ActiveSelf()) continue;
        if (auto* rect = item->rect.Get()) {
            // A 400 wide card gives cells of 420, so the columns centre on -420, 0 and 420 and the
            // rows on -193, -579 and so on down from the top; the fifth shown card (index 4) lands
            // at (0, -579).
            float cell = rect->SizeDelta().x + INVENTORY_CARD_GAP;
            int column = shown % COLUMNS, row = shown / COLUMNS;
            rect->SetAnchor({0.5f, 1});
            rect->SetAnchoredPosition({(static_cast<float>(column) - (COLUMNS - 1) * 0.5f) * cell,
                                       -(static_cast<float>(row) + 0.5f) * ROW_HEIGHT});
        }
        ++shown;
    }
    float height = ContainerHeight(shown);
    // A container under no scroll view gets the height directly and keeps its width.
    if (auto* scroll = Scroll())
        scroll->SetContentHeight(height);
    else if (auto* container = inventoryContainer.Get())
        container->SetSizeDelta({container->SizeDelta().x, height});
}

InventoryItem* InventoryPanel::ItemFor(const BaseSkinSO* skin) const {
    for (auto& weak : _items)
        if (auto* item = weak.Get(); item && item->Data() == skin) return item;
    return nullptr;
}

engine::ScrollView* InventoryPanel::Scroll() const {
    auto* container = inventoryContainer.Get();
    return container ? container->gameObject().GetComponentInParent<engine::ScrollView>() : nullptr;
}

void BuildInventoryPanel(engine::Transform& parent, SkinType type) {
    auto& player = Progress::Player();
    // Below the shop / owned switch.
    auto* view = UiKit::StretchNode(&parent, "inventoryScroll");
    auto* viewRect = view->GetComponent<engine::RectTransform>();
    // The view loses 190 of height and its centre drops by half of that, 95, so the space is freed
    // at the top while the bottom edge stays put.
    viewRect->SetSizeDelta({0, -190});
    viewRect->SetAnchoredPosition({0, -95});
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->EnsureParts();
    // The view is made hidden, so the panel builds its cards when first shown, with these set.
    auto* panel = parent.gameObject().AddComponent<InventoryPanel>();
    if (type == SkinType::Cat)
        panel->catInventoryData = player.CatInventory;
    else
        panel->inventoryData = type == SkinType::Branch ? player.BranchInventory : player.ThemeInventory;
    // Without a factory and a container Add makes nothing, and Awake is the one place that calls
    // it, so both must be set before the panel first wakes.
    panel->inventoryItemTemplate = BuildInventoryCard;
    panel->inventoryContainer = scroll->Content();
}

}  // namespace Velloran
