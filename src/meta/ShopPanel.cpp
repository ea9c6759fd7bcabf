/*
 * Runs the shop view of one skin kind, a row of deal cards above a sideways catalogue, and builds
 * its UI tree in code. BuildShopPanel() lays out the nodes, fills the panel's fields and calls
 * Build(), which makes the cards, shows the deals and subscribes to skin events. After that the
 * cards are reused: FillDeals() puts the player's current sale list on the deal cards, and
 * RebuildScroll() hides, reorders and places the catalogue cards. The redraw button leads through
 * ResetDeal() and a rewarded video to ReceiveReward(), which replaces the sale list in the player
 * data, refills the deals and saves.
 */
#include "meta/ShopPanel.h"

#include <algorithm>
#include <cstdio>

#include "common/GameDefine.h"
#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "meta/Reward.h"
#include "meta/RewardedVideo.h"
#include "meta/ShopItem.h"
#include "meta/SkinPanels.h"
#include "meta/SkinViews.h"
#include "shell/BoosterHud.h"
#include "shell/EventTracking.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

// Copies the pointers, converted to the base class; the skins stay where they are and the caller
// gains no ownership.
template <class T>
std::vector<BaseSkinSO*> AsBase(const std::vector<T*>& list) {
    return {list.begin(), list.end()};
}

// Borrows raw pointers from the inventory's entries, so they last no longer than those entries do.
// Order is kept and null entries stay in, which makes an index here the position UnlockLevelOf()
// expects.
template <class Inventory>
std::vector<BaseSkinSO*> AllOf(const Inventory& inventory) {
    std::vector<BaseSkinSO*> out;
    for (auto& s : inventory.inventory) out.push_back(s.get());
    return out;
}

// Today's deals of one kind give way to a fresh draw from its catalogue.
template <class T, class Inventory>
void RedrawDeals(std::vector<T*>& sales, Inventory& inventory) {
    // The old deals are released before the draw; done afterwards, this would also hit a skin that
    // was drawn twice in a row.
    for (auto* s : sales)
        if (s) s->SaleOff(false);
    sales = inventory.SaleSkins(ShopPanel::DEAL_COUNT);
}

}  // namespace

// ResetDeal() sends this string out as the reward's type and ReceiveReward() compares it on
// return, so a reward for another skin kind is ignored.
std::string ShopPanel::RewardType() const {
    switch (skinType) {
        case SkinType::Cat:
            return "reset_cat";
        case SkinType::Branch:
            return "reset_branch";
        default:
            return "reset_theme";
    }
}

std::vector<BaseSkinSO*> ShopPanel::Catalogue() const {
    auto& p = Progress::Player();
    if (skinType == SkinType::Cat) return AllOf(*p.CatInventory);
    return AllOf(skinType == SkinType::Branch ? *p.BranchInventory : *p.ThemeInventory);
}

// Builds a new vector, so changing the result leaves the player's stored deals as they were;
// ReceiveReward() works on the stored lists directly for that reason.
std::vector<BaseSkinSO*> ShopPanel::SaleList() const {
    auto& p = Progress::Player();
    if (skinType == SkinType::Cat) return AsBase(p.SaleCats);
    return AsBase(skinType == SkinType::Branch ? p.SaleBranches : p.SaleThemes);
}

int ShopPanel::UnlockLevelOf(std::size_t position) const {
    // The n-th set (from 0) unlocks with the win of level 10 + 5 n: one cat skin from the unlock
    // order and the branch and theme after the defaults, each set.
    constexpr int FIRST = GameDefine::SKIN_UNLOCK_START_LEVEL + GameDefine::SKIN_UNLOCK_LEVEL_NUM - 1;
    constexpr int STEP = GameDefine::SKIN_UNLOCK_LEVEL_NUM;
    auto& p = Progress::Player();
    // Branches and themes unlock in catalogue order: position 0 is the default and gives 0,
    // position 1 gives 10 + 5 * 0 = 10, position 3 gives 10 + 5 * 2 = 20.
    if (skinType != SkinType::Cat) return position == 0 ? 0 : FIRST + STEP * static_cast<int>(position - 1);
    // A cat's level comes from its index in the unlock order, not from its catalogue position, so
    // it is looked up by pointer: the third entry there has set = 2 and gives 20. A null skin, or
    // one absent from the order, falls through to 0.
    auto* skin = p.CatInventory->At(position);
    const auto& order = p.CatUnlockOrder->inventory;
    for (std::size_t set = 0; skin && set < order.size(); ++set)
        if (order[set].get() == skin) return FIRST + STEP * static_cast<int>(set);
    return 0;
}

std::string ShopPanel::DealTimeText(const engine::DateTime& now) {
    // Clamping to one day keeps the text at eight characters, inside the 16-byte buffer. With 3725
    // seconds left, 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5 give "01:02:05".
    int left = std::clamp(now.SecondsUntilNextDay(), 0, 24 * 3600);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    return text;
}

void ShopPanel::Awake() {
    Build();
}

// The flag makes a second call, such as the one from Awake() after the builder's own, do nothing.
// The templates and UI references must therefore be set before the first call: whatever is missing
// then is not made later.
void ShopPanel::Build() {
    if (_built) return;
    _built = true;
    auto* content = unlockScroll ? unlockScroll->Content() : nullptr;
    if (content && shopItemTemplate) {
        auto catalogue = Catalogue();
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            ShopItem* card = shopItemTemplate(&content->transform());
            // A template that returns null costs just its own card. The index still moves on, so
            // later cards keep their right catalogue position for the unlock level.
            if (!card) continue;
            card->SetData(catalogue[i]);
            card->SetUnlockLevel(UnlockLevelOf(i));
            _cards.emplace_back(card);
        }
    }
    // Slots left empty here, for want of a node or a template, are skipped by FillDeals().
    if (auto* deals = dealItems.Get(); deals && shopItemSaleTemplate)
        for (std::size_t k = 0; k < DEAL_COUNT; ++k)
            _dealItems[k] = shopItemSaleTemplate(&deals->transform());
    if (auto* b = btnResetDeal.Get()) _subscriptions.push_back(b->OnClick.Subscribe([this] { ResetDeal(); }));
    // Has to follow the card creation, since it fills the deal slots and lays out the catalogue
    // row through RebuildScroll().
    FillDeals();
    // A purchase or an unlock can change whether any skin is still saleable, so both re-check the
    // redraw button. Neither handler moves cards: a newly owned one changes place at the next
    // RebuildScroll(), for instance when the panel is enabled again.
    _subscriptions.push_back(BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO*) { CheckResetButton(); }));
    _subscriptions.push_back(PlayerDataSO::OnSkinUnlocked.Subscribe([this] { CheckResetButton(); }));
    _subscriptions.push_back(PlayerDataSO::OnDailyResetSkins.Subscribe([this] { FillDeals(); }));
}

void ShopPanel::OnDestroy() {
    // The handlers capture this, so they must be dropped before the panel is gone.
    _subscriptions.clear();
}

// Catches up with skins bought or unlocked since the panel was last shown, by working out the
// button's visibility and the row's order afresh.
void ShopPanel::OnEnable() {
    CheckResetButton();
    RebuildScroll();
}

void ShopPanel::Update() {
    auto* text = txtDealTime.Get();
    if (!text) return;
    auto now = engine::DateSource::Now();
    // The text is rewritten when the second changes, not each frame. The initial -1 matches no
    // second of the day, so the first update writes it.
    if (now.SecondOfDay() == _shownSeconds) return;
    _shownSeconds = now.SecondOfDay();
    text->SetText(DealTimeText(now));
}

// Deal card k shows sale entry k. With two skins on sale the third card gets ComingSoon(), as does
// a card whose entry is null. The row is rebuilt afterwards because new deals change which
// catalogue cards are hidden.
void ShopPanel::FillDeals() {
    auto sales = SaleList();
    for (std::size_t k = 0; k < DEAL_COUNT; ++k) {
        auto* card = _dealItems[k].Get();
        if (!card) continue;
        if (k < sales.size() && sales[k]) {
            card->SetData(sales[k]);
            card->SaleOff();
        } else {
            card->ComingSoon();
        }
    }
    RebuildScroll();
    CheckResetButton();
}

void ShopPanel::RebuildScroll() {
    // Catalogue order, the owned skins after the rest.
    std::stable_partition(_cards.begin(), _cards.end(),
                          [](const engine::Weak<ShopItem>& c) { return !c || !c->IsOwned(); });
    // Counts the cards shown so far, which is also the next free slot, so a card hidden for its
    // sale leaves no gap. Dead references, which the partition lets through to the front, are
    // skipped.
    int shown = 0;
    for (auto& weak : _cards) {
        auto* card = weak.Get();
        if (!card) continue;
        bool show = !card->IsSaleOff();
        card->gameObject().SetActive(show);
        if (!show) continue;
        if (auto* rect = card->gameObject().GetComponent<engine::RectTransform>()) {
            // Anchored to the row's left edge at half height. With a width of 330 and a spacing of
            // 5, slots 0, 1 and 2 get x = 165, 500 and 835.
            rect->SetAnchor({0, 0.5f});
            rect->SetAnchoredPosition(
                {static_cast<float>(shown) * (cardWidth + CARD_SPACING) + cardWidth * 0.5f, 0});
        }
        ++shown;
    }
    // Three visible cards need 3 * 330 + 2 * 5 = 1000. An empty row is set to 0 outright, as the
    // formula would give -5.
    if (auto* scroll = unlockScroll.Get())
        scroll->SetContentWidth(shown > 0 ? cardWidth * static_cast<float>(shown) +
                                                CARD_SPACING * static_cast<float>(shown - 1)
                                          : 0);
}

bool ShopPanel::HasSaleableSkin() const {
    auto catalogue = Catalogue();
    return std::any_of(catalogue.begin(), catalogue.end(),
                       [](const BaseSkinSO* s) { return s && s->Status.IsSaleable(); });
}

void ShopPanel::CheckResetButton() {
    // With no saleable skin a redraw would have nothing to offer, so the button goes away.
    if (auto* b = btnResetDeal.Get()) b->gameObject().SetActive(HasSaleableSkin());
}

void ShopPanel::ResetDeal() {
    std::string type = RewardType();
    // The callback may come after the panel is destroyed, so it holds a weak reference and does
    // nothing in that case. The type is captured by value because the local string ends with this
    // method.
    engine::Weak<ShopPanel> self(this);
    RequestRewardedVideo(
        DEAL_PLACEMENT, {LogParameter(DEAL_LOG_KEY, type)}, Reward{type, 0},
        [self](const Reward& reward) {
            if (auto* panel = self.Get()) panel->ReceiveReward(reward);
        },
        [type] { EventTracking::LogEventShowClaimProgress(type); });
}

void ShopPanel::ReceiveReward(const Reward& reward) {
    if (reward.Type != RewardType()) return;
    auto& p = Progress::Player();
    // RedrawDeals() takes the player's own list by reference, so the new draw lands in the player
    // data. FillDeals() then reads that list back and SaveGame() stores it, so both must come
    // after the switch.
    switch (skinType) {
        case SkinType::Cat:
            RedrawDeals(p.SaleCats, *p.CatInventory);
            break;
        case SkinType::Branch:
            RedrawDeals(p.SaleBranches, *p.BranchInventory);
            break;
        default:
            RedrawDeals(p.SaleThemes, *p.ThemeInventory);
            break;
    }
    FillDeals();
    Progress::SaveGame();
}

std::vector<ShopItem*> ShopPanel::Cards() const {
    std::vector<ShopItem*> out;
    for (auto& c : _cards)
        if (auto* card = c.Get()) out.push_back(card);
    return out;
}

// Empty slots are left out, so the result can be shorter than DEAL_COUNT and an index in it need
// not be the slot number.
std::vector<ShopItemSale*> ShopPanel::Deals() const {
    std::vector<ShopItemSale*> out;
    for (auto& c : _dealItems)
        if (auto* card = c.Get()) out.push_back(card);
    return out;
}

// ---- building ---------------------------------------------------------------------------------

namespace {

using UiKit::Place;

constexpr float SHOP_CARD_WIDTH = 330;
constexpr float SHOP_CARD_HEIGHT = 450;
constexpr float SHOP_CAT_SCALE = 1.5f;
// The shop view below the shop / owned switch, at its designed size; short screens shrink it.
constexpr float SHOP_BODY_TOP = 170;
constexpr engine::Vec2 SHOP_BODY_SIZE{1320, 1110};
constexpr engine::Color SHOP_TEXT_LIGHT{1, 1, 1, 1};

// Shrinks the shop view to the height its tab has (a short phone), never growing it.
class ShopBodyFit : public engine::Component {
public:
    // Refitted each frame, so a change in the tab's height is followed. A height of 1280 leaves
    // 1280 - 170 = 1110 of room and scale 1; a height of 1058 leaves 888 and scale 0.8. Below 555
    // of room the scale stays at 0.5.
    void LateUpdate() override {
        auto* rect = gameObject().GetComponent<engine::RectTransform>();
        auto* parent = rect ? rect->ParentRect() : nullptr;
        if (!parent) return;
        float room = parent->Size().y - SHOP_BODY_TOP;
        float scale = std::clamp(room / SHOP_BODY_SIZE.y, 0.5f, 1.0f);
        if (transform().LocalScale().x != scale) transform().SetLocalScale(scale);
        // A tall phone's spare height goes above and below it alike.
        float spare = std::max(0.0f, room - SHOP_BODY_SIZE.y) * 0.5f;
        // Negative y is down from the parent's top edge. With 1310 of room the spare is (1310 -
        // 1110) / 2 = 100 and y becomes -270.
        rect->SetAnchoredPosition({0, -SHOP_BODY_TOP - spare});
    }
};

engine::Text* ShopLabel(engine::Transform* parent, const char* name, std::string text, float size,
                        const Place& place, engine::Color color = UiKit::TEXT_DARK) {
    auto* label = UiKit::Label(parent, name, std::move(text), size, place, color);
    // Lets taps pass through to the button or card under the label.
    label->RaycastTarget = false;
    return label;
}

engine::Image* ShopPicture(engine::Transform* parent, const char* name, const char* sprite,
                           const Place& place) {
    auto* image = UiKit::Picture(parent, name, sprite, place);
    image->RaycastTarget = false;
    return image;
}

// What both kinds of card have. `badgeTop` is how far below the card's top the premium and new
// marks sit (deal cards keep their top for the discount).
template <class Card>
Card* BuildCard(engine::Transform* parent, float badgeTop) {
    // The card's fields are filled here while the root is still switched off; the two builders
    // below switch it on once their own parts are in place.
    auto* root =
        UiKit::Node(parent, "ShopItem", {{0.5f, 0.5f}, {0, 0}, {SHOP_CARD_WIDTH, SHOP_CARD_HEIGHT}}, false);
    auto& t = root->transform();
    Place full{{0.5f, 0.5f}, {0, 0}, {SHOP_CARD_WIDTH, SHOP_CARD_HEIGHT}};
    auto* frame = UiKit::Picture(&t, "imgFrame", "ui/shop_card", full);
    auto* tap = root->AddComponent<engine::Button>();
    tap->SetTargetGraphic(frame);
    // A scale of 1 keeps the card at full size while it is pressed.
    tap->PressedScale = 1;
    auto* card = root->AddComponent<Card>();
    card->btnCard = tap;
    card->imgFrame = frame;
    card->frameNormal = "ui/shop_card";
    card->framePremium = "ui/shop_card_premium";

    auto* item = UiKit::StretchNode(&t, "panelItem");
    auto& it = item->transform();
    card->panelItem = item;
    card->itemImage = ShopPicture(&it, "itemImage", "", {{0.5f, 0.5f}, {0, 25}, {240, 240}});
    // Matches the 240 x 240 box of itemImage above; change the two together.
    card->thumbnailSize = 240;
    auto* spot = UiKit::Node(&it, "catSpot", {{0.5f, 0.5f}, {0, -70}, {10, 10}});
    // Over the shop's canvas, which is drawn at the same layer and order before it.
    auto* view =
        SkinViews::MakeCatView(&spot->transform(), "catView", static_cast<int>(SortingLayer::Popup), 4);
    // Used without a null check because MakeCatView() adds this anchor to the view it returns.
    view->gameObject().GetComponent<UiWorldAnchor>()->Scale = SHOP_CAT_SCALE;
    card->catView = view;
    card->icoPremium =
        &ShopPicture(&it, "icoPremium", "ui/crown", {{0, 1}, {58, -badgeTop}, {88, 60}})->gameObject();
    auto* fresh = ShopPicture(&it, "icoNew", "ui/shop_new", {{1, 1}, {-62, -badgeTop}, {116, 64}});
    ShopLabel(&fresh->gameObject().transform(), "txtNew", "NEW", 40, {{0.5f, 0.5f}, {0, 2}, {116, 60}},
              SHOP_TEXT_LIGHT);
    card->icoNew = &fresh->gameObject();

    // The buy button, the owned mark and the locked mark share this one place, so they are meant
    // to be shown one at a time.
    Place plate{{0.5f, 0}, {0, 72}, {290, 108}};
    auto* buy = UiKit::MakeButton(&it, "btnBuy", "ui/button_green", plate);
    auto& b = buy->gameObject().transform();
    ShopPicture(&b, "coin", "ui/coin", {{0.5f, 0.5f}, {-82, 4}, {76, 76}});
    card->txtPrice = ShopLabel(&b, "txtPrice", "0", 58, {{0.5f, 0.5f}, {34, 4}, {170, 96}}, SHOP_TEXT_LIGHT);
    card->btnBuy = buy;
    auto* owned = ShopPicture(&it, "icoOwned", "ui/shop_owned", plate);
    ShopLabel(&owned->gameObject().transform(), "txtOwned", "Owned", 50, {{0.5f, 0.5f}, {30, 4}, {190, 96}},
              SHOP_TEXT_LIGHT);
    card->icoOwned = &owned->gameObject();
    // The level text and the padlock are children of this mark, so hiding it hides them too.
    auto* locked = ShopPicture(&it, "panelLocked", "ui/shop_locked", plate);
    auto& l = locked->gameObject().transform();
    card->txtLevelUnlock =
        ShopLabel(&l, "txtLevelUnlock", "", 46, {{0.5f, 0.5f}, {0, 4}, {280, 96}}, SHOP_TEXT_LIGHT);
    // The padlock in the preview's corner, clear of the cat drawn over the card.
    ShopPicture(&l, "icoLock", "ui/challenge_lock", {{0.5f, 0.5f}, {103, 330}, {84, 84}});
    locked->gameObject().SetActive(false);
    card->panelLocked = &locked->gameObject();
    return card;
}

ShopItem* BuildShopItem(engine::Transform* parent) {
    auto* card = BuildCard<ShopItem>(parent, 46);
    card->gameObject().SetActive(true);
    return card;
}

ShopItemSale* BuildShopItemSale(engine::Transform* parent) {
    // The marks sit at 116 instead of 46 because the sale ribbon is centred 46 below the top and,
    // at 84 high, reaches down to 88.
    auto* card = BuildCard<ShopItemSale>(parent, 116);
    auto& it = card->panelItem->transform();
    auto* ribbon = ShopPicture(&it, "panelSaleOff", "ui/shop_sale_ribbon", {{0.5f, 1}, {0, -46}, {300, 84}});
    auto& r = ribbon->gameObject().transform();
    card->txtSaleRatio =
        ShopLabel(&r, "txtSaleRatio", "", 54, {{0.5f, 0.5f}, {-46, 2}, {130, 80}}, SHOP_TEXT_LIGHT);
    ShopLabel(&r, "txtOff", "OFF", 42, {{0.5f, 0.5f}, {62, 2}, {96, 80}}, SHOP_TEXT_LIGHT);
    card->panelSaleOff = &ribbon->gameObject();
    // Hangs on the card itself, not on panelItem, so the notice can show while the item's parts
    // are hidden. It has the card's full size and starts out hidden.
    auto* soon = ShopPicture(&card->transform(), "panelComingSoon", "ui/shop_coming_soon",
                             {{0.5f, 0.5f}, {0, 0}, {SHOP_CARD_WIDTH, SHOP_CARD_HEIGHT}});
    ShopLabel(&soon->gameObject().transform(), "txtComingSoon", "Coming soon", 50,
              {{0.5f, 0}, {0, 96}, {300, 130}});
    soon->gameObject().SetActive(false);
    card->panelComingSoon = &soon->gameObject();
    card->gameObject().SetActive(true);
    return card;
}

}  // namespace

void BuildShopPanel(engine::Transform& parent, SkinType type) {
    auto* root = UiKit::StretchNode(&parent, "ShopPanel", false);
    auto* body = UiKit::Node(&root->transform(), "body", {{0.5f, 1}, {0, -SHOP_BODY_TOP}, SHOP_BODY_SIZE});
    // With the pivot at the top centre, ShopBodyFit's scaling shrinks the view towards its top
    // edge, and its y offset places that edge.
    body->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
    body->AddComponent<ShopBodyFit>();
    auto& b = body->transform();
    auto* panel = root->AddComponent<ShopPanel>();
    // Must be set before Build(), which picks the catalogue, unlock levels and sale list by it.
    panel->skinType = type;
    panel->cardWidth = SHOP_CARD_WIDTH;
    panel->shopItemTemplate = BuildShopItem;
    panel->shopItemSaleTemplate = BuildShopItemSale;

    // Today's deals: the title, the time left and the redraw.
    ShopLabel(&b, "txtDeals", "Daily deals", 60, {{0, 1}, {250, -50}, {480, 90}});
    auto* clock = ShopPicture(&b, "icoDealTime", "ui/shop_timer", {{0.5f, 1}, {-40, -50}, {300, 84}});
    panel->txtDealTime = ShopLabel(&clock->gameObject().transform(), "txtDealTime", "00:00:00", 50,
                                   {{0.5f, 0.5f}, {24, 2}, {230, 80}}, SHOP_TEXT_LIGHT);
    auto* reset = UiKit::MakeButton(&b, "btnResetDeal", "ui/shop_redraw", {{1, 1}, {-190, -50}, {360, 100}});
    ShopLabel(&reset->gameObject().transform(), "txtResetDeal", "New deals", 44,
              {{0.5f, 0.5f}, {48, 4}, {240, 90}}, SHOP_TEXT_LIGHT);
    panel->btnResetDeal = reset;
    auto* deals = UiKit::Node(&b, "dealItems",
                              {{0.5f, 1}, {0, -110 - SHOP_CARD_HEIGHT * 0.5f}, {1320, SHOP_CARD_HEIGHT}});
    // The spacing includes a card's own width: 330 + 40 = 370.
    deals->AddComponent<CenterRow>()->spacing = SHOP_CARD_WIDTH + 40;
    panel->dealItems = deals->GetComponent<engine::RectTransform>();

    // The whole catalogue, sideways.
    ShopLabel(&b, "txtCatalogue", "All skins", 60, {{0, 1}, {250, -640}, {480, 90}});
    auto* view =
        UiKit::Node(&b, "unlockScroll", {{0.5f, 0}, {0, SHOP_CARD_HEIGHT * 0.5f}, {1320, SHOP_CARD_HEIGHT}});
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->SetHorizontal(true);
    // Build() puts the catalogue cards under the scroll view's Content(), so the parts have to
    // exist before it runs.
    scroll->EnsureParts();
    panel->unlockScroll = scroll;
    // Comes after the last field is set, since Build() does its work once, and before the root is
    // switched on, so the cards are ready when the panel first shows.
    panel->Build();
    root->SetActive(true);
}

}  // namespace Velloran
