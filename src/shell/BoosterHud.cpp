/*
 * Builds the booster part of the game's interface in code: the booster bar with the shop button,
 * the booster popup, the shop window with its four tabs, and the layer for flying icons.
 * BuildBoosterHud makes three root canvases in turn and then connects the popup manager to the
 * booster buttons, while BuildPopupBooster is called on its own and hands back the popup's root.
 * The builders create the widgets and store pointers to them in components, which do the work
 * afterwards. The remaining functions press a shop entry's button for automation and report
 * booster and shop state as JSON.
 */
#include "shell/BoosterHud.h"

#include <array>
#include <memory>
#include <string>

#include "common/Enums.h"
#include "core/GameHint.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "meta/BoosterControls.h"
#include "meta/BoosterShopItem.h"
#include "meta/ButtonBooster.h"
#include "meta/CoinBar.h"
#include "meta/InventoryPanel.h"
#include "meta/NotifyNewItem.h"
#include "meta/PopupBooster.h"
#include "meta/SkinPanels.h"
#include "meta/UIBoosterEffectMgr.h"
#include "shell/HudReactions.h"
#include "shell/PopupMgr.h"
#include "shell/PopupShop.h"
#include "shell/ShopTabMgr.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

using UiKit::Place;
using UiKit::TEXT_DARK;

using UiKit::TEXT_MUTED;
constexpr engine::Color SHOP_DIM{0, 0, 0, 0.72f};

int SortingLayerIndex(SortingLayer l) {
    return static_cast<int>(l);
}

// The root is created inactive. Each builder activates it as its last step, when the components
// are linked; without that step the canvas stays hidden.
engine::GameObject* BoosterCanvasRoot(const char* name, SortingLayer layer, int order) {
    auto* root = engine::GameObject::Create(name, nullptr, false);
    UiKit::MakeHudCanvas(root, SortingLayerIndex(layer), order);
    return root;
}

engine::Transform& T(engine::GameObject* o) {
    return o->transform();
}

// A price on a button: the coin and the number beside it.
engine::Text* PriceCaption(engine::Button* button, float width) {
    auto& t = button->gameObject().transform();
    // Coin and number take no raycasts, or they would catch the tap meant for the button under
    // them.
    UiKit::Picture(&t, "coin", "ui/coin", {{0.5f, 0.5f}, {-width * 0.28f, 4}, {80, 80}})->RaycastTarget =
        false;
    auto* price =
        UiKit::Label(&t, "txtPrice", "0", 64, {{0.5f, 0.5f}, {width * 0.1f, 4}, {width * 0.5f, 100}},
                     engine::Color::White());
    price->RaycastTarget = false;
    return price;
}

// The "something new" dot on a button, hidden until its NotifyNewItem shows it.
engine::GameObject* NewBadge(engine::Transform* parent, const Place& place) {
    auto* badge = UiKit::Picture(parent, "icoNotify", "ui/badge_new", place);
    badge->RaycastTarget = false;
    badge->gameObject().SetActive(false);
    return &badge->gameObject();
}

// Watches one skin catalogue for the badge of a skin tab.
void NotifyInTab(engine::GameObject& host, SkinType type, engine::GameObject* badge, bool ownedOnly) {
    auto& player = Progress::Player();
    auto* notify = host.AddComponent<NotifyNewItemInInventory>();
    // Cat skins have a catalogue field of their own, while branch and theme skins share the other;
    // one watcher fills only one of the two.
    if (type == SkinType::Cat)
        notify->catInventory = player.CatInventory;
    else
        notify->normalInventory = type == SkinType::Branch ? player.BranchInventory : player.ThemeInventory;
    notify->ownedOnly = ownedOnly;
    notify->badge = badge;
}

// ---- the game screen's booster buttons ----

struct BoosterSlot {
    const char* name;
    float x;
    std::function<void(ButtonBooster*)> use;
};

// Builds one slot and links it to a ButtonBooster. `data` may be null, which gives the icon an
// empty sprite name. `iconOut` may be null too; only the item booster asks for its icon, since its
// picture is kept per game mode.
ButtonBooster* BoosterButton(engine::Transform* parent, const BoosterSlot& entry,
                             const std::shared_ptr<BoosterPackSO>& data, engine::Image** iconOut) {
    auto* button =
        UiKit::MakeButton(parent, entry.name, "ui/booster_slot", {{0.5f, 0.5f}, {entry.x, 0}, {210, 210}});
    auto* icon = UiKit::Picture(&button->gameObject().transform(), "icon", data ? data->Single : "",
                                {{0.5f, 0.5f}, {0, 0}, {160, 160}});
    icon->RaycastTarget = false;
    if (iconOut) *iconOut = icon;
    auto& t = button->gameObject().transform();
    Place badge{{1, 1}, {-24, -24}, {84, 84}};
    auto* slot = UiKit::Picture(&t, "icoSlot", "ui/badge_count", badge);
    slot->RaycastTarget = false;
    auto* num =
        UiKit::Label(&slot->gameObject().transform(), "txtNum", "", 48, {{0.5f, 0.5f}, {0, 3}, {84, 84}});
    num->RaycastTarget = false;
    auto* add = UiKit::Picture(&t, "icoAdd", "ui/badge_add", badge);
    add->RaycastTarget = false;
    auto* booster = button->gameObject().AddComponent<ButtonBooster>();
    booster->SetData(data);
    booster->icoAdd = &add->gameObject();
    booster->icoSlot = &slot->gameObject();
    booster->txtNum = num;
    booster->onClick = entry.use;
    booster->Booster = button;
    return booster;
}

// Turns a GameMgr method into a button action. The manager is looked up at each press and not when
// the HUD is built, so a press without one does nothing. `op` may be any member that can be called
// with a ButtonBooster*, whatever it returns.
template <class Op>
std::function<void(ButtonBooster*)> Flow(Op op) {
    return [op](ButtonBooster* b) {
        if (GameMgr::HasInstance()) (GameMgr::Instance()->*op)(b);
    };
}

void BuildBoosterButtons(PlayerDataSO& player) {
    auto* root = BoosterCanvasRoot("BoosterHud", SortingLayer::UI, 1);
    // Above the banner's strip; the item booster joins the row only on obstacle levels.
    auto* bar = UiKit::Node(&T(root), "boosterBar", {{0.5f, 0}, {0, 370}, {1300, 210}});
    constexpr float GAP = 300;
    // Four buttons stand at -450, -150, 150 and 450, the same places the factors below give; with
    // one hidden the row closes up to -300, 0 and 300.
    bar->AddComponent<CenterRow>()->spacing = GAP;
    auto& t = T(bar);
    // Spelling out the type picks the form of TriggerItem that takes a ButtonBooster*; Flow
    // deduces its parameter and could not choose among overloads.
    void (GameMgr::*trigger)(ButtonBooster*) = &GameMgr::TriggerItem;
    engine::Image* itemIcon = nullptr;
    auto* item = BoosterButton(&t, {"btnItemBooster", -1.5f * GAP, Flow(trigger)}, player.BoosterItemDatas[0],
                               &itemIcon);
    auto* itemHandler = item->gameObject().AddComponent<BoosterItemHandler>();
    auto* image = item->gameObject().AddComponent<BoosterImageHandler>();
    image->itemBooster = itemIcon;
    // One pack and one icon per game mode, both indexed by the mode's number. A mode without a
    // pack gets an empty icon name, so the two arrays stay in step.
    for (int m = 0; m < GAME_MODE_COUNT; ++m) {
        auto& data = player.BoosterItemDatas[static_cast<std::size_t>(m)];
        itemHandler->boosterPacks[static_cast<std::size_t>(m)] = data;
        image->itemSprites[static_cast<std::size_t>(m)] = data ? data->Single : "";
    }
    auto* branch = BoosterButton(&t, {"btnBranchBooster", -0.5f * GAP, Flow(&GameMgr::AddBranch)},
                                 player.BoosterBranchData, nullptr);
    branch->gameObject().AddComponent<BoosterBranch>();
    auto* undo = BoosterButton(&t, {"btnUndoBooster", 0.5f * GAP, Flow(&GameMgr::UndoMove)},
                               player.BoosterUndoData, nullptr);
    undo->gameObject().AddComponent<BoosterUndoController>();
    auto* skip = BoosterButton(&t, {"btnSkipBooster", 1.5f * GAP, Flow(&GameMgr::NextLevel)},
                               player.BoosterSkipData, nullptr);
    // The hints point at these buttons.
    if (GameHint* hint = GameMgr::HasInstance() ? GameMgr::Instance()->Hint() : nullptr) {
        // Linked only here and only when GameMgr and its hint exist already, so the manager has to
        // be up before the HUD is built.
        hint->btnItemBooster = &item->gameObject();
        hint->btnBranchBooster = &branch->gameObject();
        hint->btnUndoBooster = &undo->gameObject();
        hint->btnSkipBooster = &skip->gameObject();
    }

    // Under the challenge button (and its level number), which has the place below the settings button.
    auto* shop = UiKit::MakeButton(&T(root), "btnShop", "ui/shop", {{1, 1}, {-120, -520}, {150, 150}});
    // Looked up at the press: the shop window is built after these buttons, so there is nothing to
    // capture here yet.
    UiKit::OnClick(shop, [] {
        if (auto* s = PopupShop::Instance()) s->Show();
    });
    // The shop would open over the win popup's sequence.
    shop->gameObject().AddComponent<ButtonDisabledOnWinning>()->button = shop;
    auto* notify = shop->gameObject().AddComponent<NotifyNewItem>();
    notify->badge = NewBadge(&shop->gameObject().transform(), {{1, 1}, {-18, -18}, {64, 64}});
    notify->Evaluate();
    root->SetActive(true);
}

// ---- the booster popup ----

struct Offer {
    // Parts of a finished card that the popup still needs. These pointers own nothing; the pack
    // offer uses `card` to hang its sale tag on.
    engine::GameObject* card;
    engine::Image* icon;
    engine::Button* button;
};

// The three offers share this layout. At x = -400, 0 and 400 the 360 wide cards leave 40 between
// neighbours and 40 to the edge of the 1240 wide board.
Offer OfferCard(engine::Transform* board, const char* name, float x, const char* cardSprite,
                const char* count, const char* buttonName, const char* buttonSprite) {
    auto* card = UiKit::Picture(board, name, cardSprite, {{0.5f, 0.5f}, {x, -230}, {360, 620}});
    auto& t = card->gameObject().transform();
    auto* icon = UiKit::Picture(&t, "icon", "", {{0.5f, 0.5f}, {0, 140}, {160, 160}});
    icon->RaycastTarget = false;
    UiKit::Label(&t, "txtCount", count, 64, {{0.5f, 0.5f}, {0, -50}, {320, 90}}, TEXT_DARK)->RaycastTarget =
        false;
    auto* button = UiKit::MakeButton(&t, buttonName, buttonSprite, {{0.5f, 0}, {0, 110}, {310, 130}});
    return {&card->gameObject(), icon, button};
}

}  // namespace

// Builds the popup under `layer` and returns its root. Name, thumbnail, offer icons and sale tag
// start blank, and the PopupBooster gets a pointer to each so that it can fill them without
// searching the tree.
engine::GameObject* BuildPopupBooster(engine::Transform* layer) {
    auto* root = UiKit::StretchNode(layer, "PopupBooster", false);
    auto* boardImage =
        UiKit::Picture(&T(root), "board", "ui/booster_board", {{0.5f, 0.5f}, {0, 0}, {1240, 1400}});
    auto& board = boardImage->gameObject().transform();
    auto* popup = root->AddComponent<PopupBooster>();
    popup->board = &boardImage->gameObject();
    // Over the game screen's own bar, which the popup's dimming covers.
    auto bar = BuildCoinBar(&T(root), {{0, 1}, {250, -300}, {380, 112}});
    bar.root->AddComponent<CoinBarPopup>();
    popup->coinBar = bar.root;

    popup->txtName = UiKit::Label(&board, "txtName", "", 96, {{0.5f, 1}, {0, -105}, {1000, 150}});
    // Closing goes through PopupMgr and does not hide the root here; without a manager the press
    // does nothing.
    UiKit::OnClick(UiKit::MakeButton(&board, "btnClose", "ui/close", {{1, 1}, {-95, -105}, {130, 130}}), [] {
        if (auto* mgr = PopupMgr::Instance()) mgr->HidePopup();
    });
    popup->imgThumb = UiKit::Picture(&board, "imgThumb", "", {{0.5f, 1}, {0, -350}, {160, 160}});
    UiKit::Label(&board, "txtHint", "Out of boosters? Get more:", 60, {{0.5f, 1}, {0, -520}, {1100, 100}},
                 TEXT_MUTED);

    auto ad = OfferCard(&board, "offerAd", -400, "ui/offer_card", "x1", "btnAd", "ui/button_purple");
    popup->imgSingle1 = ad.icon;
    popup->btnAd = ad.button;
    auto& adButton = ad.button->gameObject().transform();
    UiKit::Picture(&adButton, "icoVideo", "ui/ad_video", {{0.5f, 0.5f}, {-80, 4}, {90, 70}})->RaycastTarget =
        false;
    popup->txtAds = UiKit::Label(&adButton, "txtAds", "0/1", 60, {{0.5f, 0.5f}, {40, 4}, {170, 100}});
    popup->txtAds->RaycastTarget = false;

    auto single = OfferCard(&board, "offerSingle", 0, "ui/offer_card", "x1", "btnSingle", "ui/button_green");
    popup->imgSingle2 = single.icon;
    popup->btnSingle = single.button;
    popup->txtPriceSingle = PriceCaption(single.button, 310);

    // "x3" is fixed text and its label is not handed to the popup, so a change to the pack's size
    // means a change here as well.
    auto pack = OfferCard(&board, "offerPack", 400, "ui/offer_card_best", "x3", "btnPack", "ui/button_green");
    popup->imgPack = pack.icon;
    popup->btnPack = pack.button;
    popup->txtPricePack = PriceCaption(pack.button, 310);
    auto* tag =
        UiKit::Picture(&pack.card->transform(), "saleTag", "ui/sale_tag", {{0.5f, 1}, {60, -10}, {170, 84}});
    tag->RaycastTarget = false;
    popup->txtSaleOff = UiKit::Label(&tag->gameObject().transform(), "txtSaleOff", "", 46,
                                     {{0.5f, 0.5f}, {-8, 2}, {150, 80}});
    return root;
}

namespace {

// ---- the shop window ----

BoosterShopItem* ShopEntry(engine::Transform* parent) {
    // Makes one card of the booster grid. PackTab hands this function itself to CoinShopHandler,
    // so it must keep building a complete card from nothing but the parent.
    auto* card = UiKit::Node(parent, "BoosterShopItem", {{0.5f, 1}, {0, 0}, {420, 380}});
    auto& t = card->transform();
    auto* entry = card->AddComponent<BoosterShopItem>();
    Place full{{0.5f, 0.5f}, {0, 0}, {420, 380}};
    entry->bgNormal = &UiKit::Picture(&t, "bgNormal", "ui/card_normal", full)->gameObject();
    entry->bgPack = &UiKit::Picture(&t, "bgPack", "ui/card_pack", full)->gameObject();
    entry->bgPremium = &UiKit::Picture(&t, "bgPremium", "ui/card_premium", full)->gameObject();
    entry->item = UiKit::Picture(&t, "item", "", {{0.5f, 0.5f}, {0, 92}, {160, 160}});
    entry->item->RaycastTarget = false;
    entry->txtName = UiKit::Label(&t, "txtName", "", 50, {{0.5f, 0.5f}, {0, -36}, {400, 64}}, TEXT_DARK);
    auto* buy = UiKit::MakeButton(&t, "btnBuy", "ui/button_green", {{0.5f, 0}, {0, 66}, {300, 104}});
    entry->btnBuy = buy;
    entry->txtPrice = PriceCaption(buy, 300);
    auto* tag = UiKit::Picture(&t, "saleTag", "ui/sale_tag", {{0, 1}, {80, -40}, {150, 74}});
    tag->RaycastTarget = false;
    entry->txtSaleOff = UiKit::Label(&tag->gameObject().transform(), "txtSaleOff", "", 42,
                                     {{0.5f, 0.5f}, {-8, 2}, {130, 70}});
    return entry;
}

// Fixed texts of one tab. With name "tab_cat" and icon "cat" the content node is "tab_cat_content"
// and the sprites are "ui/tab_cat_on" and "ui/tab_cat_off".
struct TabLook {
    const char* name;
    const char* icon;
    const char* caption;
};

// Makes a tab in two places: the button under `bar` and the content panel under `contents`.
// ShopTab ties them together and holds the sprite names for both states; the icon has no sprite
// until one of them is applied.
ShopTab* Tab(engine::Transform* bar, engine::Transform* contents, const TabLook& look, float x) {
    auto* image = UiKit::Picture(bar, look.name, "ui/tab_deselected", {{0.5f, 0.5f}, {x, 0}, {300, 170}});
    auto* button = image->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    button->PressedScale = 1;
    auto& t = image->gameObject().transform();
    auto* icon = UiKit::Picture(&t, "icon", "", {{0.5f, 0.5f}, {0, 18}, {120, 120}});
    icon->RaycastTarget = false;
    UiKit::Label(&t, "caption", look.caption, 40, {{0.5f, 0}, {0, 30}, {300, 56}}, TEXT_DARK)->RaycastTarget =
        false;
    auto* tab = image->gameObject().AddComponent<ShopTab>();
    tab->imgTab = image;
    tab->imgIcon = icon;
    tab->button = button;
    tab->tabSelected = "ui/tab_selected";
    tab->tabDeselected = "ui/tab_deselected";
    tab->icoSelected = std::string("ui/tab_") + look.icon + "_on";
    tab->icoDeselected = std::string("ui/tab_") + look.icon + "_off";
    tab->tabContent = UiKit::StretchNode(contents, std::string(look.name) + "_content", false);
    return tab;
}

// A skin tab: the shop / owned switch over two panels, filled by the skin shop.
void SkinTab(ShopTab& tab, SkinType type) {
    // The content node is used without a null test, so this has to run after Tab has made it.
    auto& t = T(tab.tabContent.Get());
    auto* track = UiKit::Picture(&t, "toggleShop", "ui/toggle_track", {{0.5f, 1}, {0, -90}, {720, 120}});
    auto* button = track->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(track);
    button->PressedScale = 1;
    track->gameObject().SetName("btnToggleShop");
    auto& tt = track->gameObject().transform();
    auto* chosen =
        UiKit::Picture(&tt, "chosenImage", "ui/toggle_chosen", {{0.5f, 0.5f}, {-175, 2}, {350, 96}});
    chosen->RaycastTarget = false;
    auto* text1 =
        UiKit::Label(&tt, "text1", "Shop", 54, {{0.5f, 0.5f}, {-175, 2}, {340, 90}}, engine::Color::White());
    auto* text2 = UiKit::Label(&tt, "text2", "Owned", 54, {{0.5f, 0.5f}, {175, 2}, {340, 90}}, TEXT_MUTED);
    text1->RaycastTarget = text2->RaycastTarget = false;
    auto* toggle = track->gameObject().AddComponent<ToggleShop>();
    toggle->chosenImage = &chosen->Rect();
    toggle->text1 = text1;
    toggle->text2 = text2;
    toggle->button = button;
    auto* shopPanel = UiKit::StretchNode(&t, "shopPanel");
    BuildShopPanel(T(shopPanel), type);
    auto* invenPanel = UiKit::StretchNode(&t, "invenPanel", false);
    BuildInventoryPanel(T(invenPanel), type);
    toggle->shopPanels.emplace_back(shopPanel);
    toggle->invenPanels.emplace_back(invenPanel);
    // Two watchers follow the same catalogue. This one sits on the switch and has ownedOnly set;
    // the one below sits on the tab button, outside the content, so its badge can be seen while
    // another tab is open.
    NotifyInTab(track->gameObject(), type, NewBadge(&tt, {{1, 0.5f}, {-30, 34}, {56, 56}}), true);
    auto* tabImage = tab.imgTab.Get();
    if (tabImage) {
        auto& tabObject = tabImage->gameObject();
        NotifyInTab(tabObject, type, NewBadge(&tabObject.transform(), {{1, 1}, {-30, -26}, {60, 60}}), false);
    }
}

void PackTab(ShopTab& tab) {
    auto* content = tab.tabContent.Get();
    auto* view = UiKit::StretchNode(&T(content), "boosterScroll");
    auto* scroll = view->AddComponent<engine::ScrollView>();
    // Needed before Content() is read below, so that the scroll view has its parts by then.
    scroll->EnsureParts();
    auto* handler = content->AddComponent<CoinShopHandler>();
    handler->boosterPanel = scroll->Content();
    handler->boosterShopItemTemplate = ShopEntry;
}

// PopupShop sits on the root and not on the overlay, so hiding the overlay leaves the component
// itself active. The window, its frame, the tab contents and the tab bar all hang below the
// overlay and go with it.
void BuildShopWindow() {
    auto* root = BoosterCanvasRoot("ShopCanvas", SortingLayer::Popup, 4);
    auto* shop = root->AddComponent<PopupShop>();
    auto* overlay = UiKit::StretchNode(&T(root), "overlayPanel", false);
    shop->overlayPanel = overlay;
    UiKit::Filler(&T(overlay), "dim", SHOP_DIM);  // takes the taps meant for the board behind

    // Inset from the screen's edges; the frame's middle stretches with the screen's height.
    auto* window = UiKit::StretchNode(&T(overlay), "window");
    auto* rect = window->GetComponent<engine::RectTransform>();
    // The delta is split over both edges and the position shifts the result: 460 / 2 = 230, minus
    // 10 at the top and plus 10 at the bottom. The 80 across gives 40 on each side.
    rect->SetSizeDelta({-80, -460});  // 220 from the top, 240 from the bottom, clear of the banner
    rect->SetAnchoredPosition({0, 10});
    shop->window = window;
    auto& w = T(window);
    auto* mid = UiKit::Node(&w, "frameMid", {{0.5f, 0.5f}, {0, -60}, {1360, 0}});
    mid->AddComponent<engine::Image>()->SetSprite("ui/shop_frame_mid");
    auto* midRect = mid->GetComponent<engine::RectTransform>();
    // Stretches from the window's bottom to its top. With the offset of -60 the middle begins 175
    // + 60 = 235 below the top and ends 175 - 60 = 115 above the bottom; the caps are 240 and 120
    // high, so they overlap by 5 at each end.
    midRect->SetAnchors({0.5f, 0}, {0.5f, 1});
    midRect->SetSizeDelta({1360, -350});  // overlaps the caps, so no seam shows
    UiKit::Picture(&w, "frameTop", "ui/shop_frame_top", {{0.5f, 1}, {0, -120}, {1360, 240}});
    UiKit::Picture(&w, "frameBottom", "ui/shop_frame_bottom", {{0.5f, 0}, {0, 60}, {1360, 120}});
    UiKit::Label(&w, "txtTitle", "Shop", 100, {{0.5f, 1}, {0, -105}, {700, 150}});
    auto coins = BuildCoinBar(&w, {{0, 1}, {240, -105}, {380, 112}});
    coins.root->SetActive(true);
    shop->coinBar = coins.root;
    UiKit::OnClick(UiKit::MakeButton(&w, "btnCloseShop", "ui/close", {{1, 1}, {-95, -105}, {130, 130}}), [] {
        if (auto* s = PopupShop::Instance()) s->Hide();
    });

    auto* contents = UiKit::StretchNode(&w, "tabContents");
    auto* contentsRect = contents->GetComponent<engine::RectTransform>();
    // 540 / 2 = 270, and the shift of 30 below makes that 240 free at the top, the height of the
    // frame's cap, and 300 at the bottom, above the tab bar, which ends at 175 + 100 = 275.
    contentsRect->SetSizeDelta({-40, -(240 + 300)});
    contentsRect->SetAnchoredPosition({0, 30});
    auto* bar = UiKit::Node(&w, "tabBar", {{0.5f, 0}, {0, 175}, {1320, 200}});
    // The order is a contract: the first three rows follow SkinType, because the loop casts the
    // index to it, and the boosters' row must stand at ShopTabName::tab_pack. A row too few would
    // compile and leave null texts.
    static constexpr std::array<TabLook, ShopTabMgr::TAB_COUNT> TABS{{{"tab_cat", "cat", "Cats"},
                                                                      {"tab_branch", "branch", "Branches"},
                                                                      {"tab_theme", "theme", "Themes"},
                                                                      {"tab_pack", "pack", "Boosters"}}};
    auto* tabs = window->AddComponent<ShopTabMgr>();
    for (int i = 0; i < ShopTabMgr::TAB_COUNT; ++i) {
        // Centres fall at -487.5, -162.5, 162.5 and 487.5; tabs 300 wide leave 25 between them.
        auto* tab = Tab(&T(bar), &T(contents), TABS[static_cast<std::size_t>(i)],
                        (static_cast<float>(i) - 1.5f) * 325);
        if (i == static_cast<int>(ShopTabMgr::ShopTabName::tab_pack))
            PackTab(*tab);
        else
            SkinTab(*tab, static_cast<SkinType>(i));  // tabs 0-2 are the skin kinds, in order
        tabs->tabs.emplace_back(tab);
    }
    root->SetActive(true);
}

// ---- flying icons ----

engine::GameObject* IconBuilder(engine::Transform* parent) {
    auto* icon = UiKit::Picture(parent, "icon", "", {{0.5f, 0.5f}, {0, 0}, {160, 160}});
    icon->RaycastTarget = false;
    return &icon->gameObject();
}

void BuildBoosterEffects() {
    auto* root = BoosterCanvasRoot("BoosterEffects", SortingLayer::Overlay, 0);
    auto* effects = UiKit::StretchNode(&T(root), "UIBoosterEffectMgr");
    auto* flights = effects->AddComponent<UIBoosterEffectMgr>();
    flights->Builder = IconBuilder;
    auto* stars = engine::GameObject::Create("psStar", &T(effects));
    auto* ps = stars->AddComponent<engine::ParticleSystem>();
    ps->ParticleSprite = engine::Sprite::Get("ui/star");
    // Layer and order are given to the particles directly: the canvas's own layer, with order 10
    // against the canvas's 0, which puts the stars in front of the flying icons.
    ps->SetLayer(SortingLayerIndex(SortingLayer::Overlay));
    ps->SetOrder(10);
    ps->Lifetime = 0.6f;
    ps->SpeedMin = 1.5f;
    ps->SpeedMax = 3.5f;
    ps->StartSize = 0.35f;
    ps->EndSize = 0.05f;
    flights->psStar = ps;
    auto* pops = UiKit::StretchNode(&T(root), "UIBoosterShopMgr");
    pops->AddComponent<UIBoosterShopMgr>()->Builder = IconBuilder;
    root->SetActive(true);
}

// A missing pack becomes JSON null, which tells it from a pack with no ads watched. Count below
// gives 0 for both a missing and an empty pack.
engine::automation::Json AdJson(const BoosterPackSO* b) {
    using engine::automation::Json;
    if (!b) return nullptr;
    return Json{{"adWatched", b->AdWatched}, {"adMax", b->AdMax}};
}

int Count(const std::shared_ptr<BoosterPackSO>& b) {
    return b ? b->UsageNumber : 0;
}

}  // namespace

// Lays the visible children out around x = 0 in two passes: count, then place. Three shown at
// spacing 300 give -300, 0 and 300, a single one gives 0. Only x is written, and hidden children
// neither move nor take up room.
void CenterRow::LateUpdate() {
    std::size_t shown = 0;
    for (auto& child : gameObject().Children())
        if (child->ActiveSelf() && child->GetComponent<engine::RectTransform>()) ++shown;
    // `shown` is unsigned, so 0 - 1 would wrap to a huge number; the test keeps an empty row at 0.
    float x = -0.5f * spacing * static_cast<float>(shown > 0 ? shown - 1 : 0);
    for (auto& child : gameObject().Children()) {
        auto* rect = child->GetComponent<engine::RectTransform>();
        if (!child->ActiveSelf() || !rect) continue;
        rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
        x += spacing;
    }
}

// Needs the player's data in place, since the buttons take their packs from it. The event belongs
// to the ButtonBooster class and not to one button, so a single call connects the whole row. The
// booster popup is not built here; BuildPopupBooster does that.
void BuildBoosterHud(PopupMgr& popups) {
    auto& player = Progress::Player();
    BuildBoosterButtons(player);
    BuildShopWindow();
    BuildBoosterEffects();
    popups.ListenToBoosterButtons(ButtonBooster::OnBoosterPopupOpened);
}

void RegisterShopCommands() {
    using engine::automation::CommandError;
    using engine::automation::Json;
    // The shop is looked up each time the command runs, so it may be registered before the HUD
    // exists.
    engine::automation::Register("shop_buy", [](const Json& cmd) {
        auto* shop = PopupShop::Instance();
        // `true` takes in inactive objects, so the command finds the grid while the shop or its
        // tab is closed.
        auto* grid = shop ? shop->gameObject().GetComponentInChildren<CoinShopHandler>(true) : nullptr;
        if (!grid) throw CommandError("no shop window in the scene");
        auto entries = grid->gameObject().GetComponentsInChildren<BoosterShopItem>(true);
        // 1000 is only a coarse bound; the real one is the grid's size. With 8 cards, entry 7 is
        // the last and entry 8 fails with "no entry 8 (the grid has 8)".
        int index = engine::automation::IntArg(cmd, "entry", 0, 1000);
        if (index >= static_cast<int>(entries.size()))
            throw CommandError("no entry " + std::to_string(index) + " (the grid has " +
                               std::to_string(entries.size()) + ")");
        auto* entry = entries[static_cast<std::size_t>(index)];
        auto* buy = entry->btnBuy.Get();
        if (!buy) throw CommandError("the entry has no buy button");
        if (auto status = buy->Press(); !status) throw CommandError(status.Error());
        const auto& data = entry->Data();
        return Json{{"name", data ? Json(data->LogName()) : Json(nullptr)}, {"pack", entry->IsPack()}};
    });
}

engine::automation::Json BoosterStateJson() {
    using engine::automation::Json;
    auto& p = Progress::Player();
    Json items = Json::array(), itemAds = Json::array();
    // `items` and `itemAds` grow together, so the same index in both means the same game mode.
    for (auto& b : p.BoosterItemDatas) {
        items.push_back(Count(b));
        itemAds.push_back(AdJson(b.get()));
    }
    Json s = Json::object();
    s["branch"] = Count(p.BoosterBranchData);
    s["undo"] = Count(p.BoosterUndoData);
    s["skip"] = Count(p.BoosterSkipData);
    s["item"] = std::move(items);
    s["ads"] = Json{{"branch", AdJson(p.BoosterBranchData.get())},
                    {"undo", AdJson(p.BoosterUndoData.get())},
                    {"skip", AdJson(p.BoosterSkipData.get())},
                    {"item", std::move(itemAds)}};
    return s;
}

engine::automation::Json ShopStateJson() {
    using engine::automation::Json;
    auto* shop = PopupShop::Instance();
    // Tab and view stay null while the shop is closed or missing; deals and equipped skins come
    // from the player's data and are reported either way.
    bool open = shop && shop->IsOpen();
    Json tab = nullptr;
    if (open)
        if (auto* tabs = shop->gameObject().GetComponentInChildren<ShopTabMgr>())
            if (tabs->CurrentIndex() >= 0) tab = std::string(ShopTabMgr::Name(tabs->CurrentIndex()));
    Json view = nullptr;
    if (open)
        for (auto* toggle : shop->gameObject().GetComponentsInChildren<ToggleShop>())
            view = toggle->IsShopView() ? "shop" : "inventory";  // only the open tab's switch is active
    auto& p = Progress::Player();
    auto assetName = [](const BaseSkinSO* skin) { return skin ? Json(skin->AssetName) : Json(nullptr); };
    // Today's deals per skin kind: the three slots' asset names, null where the draw left none.
    auto slots = [&assetName](const auto& sales) {
        Json out = Json::array();
        // The list has three places however long `sales` is: two deals give two names and a null,
        // and a fourth would be left out.
        for (std::size_t k = 0; k < 3; ++k)
            out.push_back(k < sales.size() ? assetName(sales[k]) : Json(nullptr));
        return out;
    };
    Json deals{{"cat", slots(p.SaleCats)}, {"branch", slots(p.SaleBranches)}, {"theme", slots(p.SaleThemes)}};
    Json cats = Json::array();
    for (int c = 0; c < CAT_TYPE_COUNT; ++c) cats.push_back(assetName(p.EquippedCatSkin(c)));
    Json equipped{{"cat", std::move(cats)},
                  {"branch", assetName(p.EquippedBranchSkin())},
                  {"theme", assetName(p.EquippedThemeSkin())}};
    return Json{{"open", open},
                {"tab", tab},
                {"view", view},
                {"deals", std::move(deals)},
                {"equipped", std::move(equipped)}};
}

}  // namespace Velloran
