/*
 * Switches the shop window between its tabs, and a skin tab between its shop and inventory views.
 * A tap on a tab button leads to Open, which deselects the tab at _currentIndex, stores the new
 * index and selects the new tab. ToggleShop works apart from that: it reads its look once in Awake
 * and derives both views from it in ShowView. The click handlers capture this, so their
 * subscriptions are members and are dropped in OnDestroy.
 */
#include "shell/ShopTabMgr.h"

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/InventoryPanel.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/SDKManager.h"

namespace Velloran {
namespace {

void PlayTabClick() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_CLICK, AudioManager::SoundType::SFX,
                                        false);
}

void ShowTabSprite(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    // The selected and deselected sprites may differ in size, so the element is resized after each
    // swap.
    image->SetNativeSize();
}

}  // namespace

void ShopTab::Show(bool selected) {
    _selected = selected;
    if (auto* content = tabContent.Get()) content->SetActive(selected);
    ShowTabSprite(imgTab.Get(), selected ? tabSelected : tabDeselected);
    ShowTabSprite(imgIcon.Get(), selected ? icoSelected : icoDeselected);
}

std::string_view ShopTabMgr::Name(int index) {
    static constexpr std::array<std::string_view, TAB_COUNT> NAMES{"tab_cat", "tab_branch", "tab_theme",
                                                                   "tab_pack"};
    // An index outside 0 to 3 gives an empty view: 2 yields "tab_theme", 4 yields nothing.
    return index >= 0 && index < TAB_COUNT ? NAMES[static_cast<std::size_t>(index)] : std::string_view{};
}

void ShopTabMgr::Awake() {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto* tab = tabs[i].Get();
        if (!tab) continue;
        // Every tab is hidden up front, because Open deselects only the tab at _currentIndex,
        // which is still -1 here.
        tab->Deselect();
        if (auto* b = tab->button.Get()) {
            int index = static_cast<int>(i);
            _clicks.push_back(b->OnClick.Subscribe([this, index] {
                Open(index);
                PlayTabClick();
            }));
        }
    }
    OpenDealPanel();
}

void ShopTabMgr::OnEnable() {
    OpenDealPanel();
}

void ShopTabMgr::OnDestroy() {
    _clicks.clear();
}

void ShopTabMgr::Open(int index) {
    // Reopening the current tab stops here, so it is neither logged nor recorded again.
    if (index == _currentIndex || index < 0 || index >= static_cast<int>(tabs.size())) return;
    SDKManager::Instance()->LogClickShop("shop_" + std::string(Name(index)));
    if (index == static_cast<int>(ShopTabName::tab_pack))
        EventTracking::LogEventAppflyer("click_shop_tab_pack");
    if (_currentIndex >= 0)
        if (auto* previous = tabs[static_cast<std::size_t>(_currentIndex)].Get()) previous->Deselect();
    _currentIndex = index;
    if (auto* tab = tabs[static_cast<std::size_t>(index)].Get()) tab->Select();
    engine::automation::Record("shop_tab", {{"tab", Name(index)}});
}

void ToggleShop::Awake() {
    // The look set up in the scene must be that of the shop view: text1 gives the highlighted
    // colour, text2 the dimmed one. Read them before the first ShowView, which overwrites both.
    if (auto* t = text1.Get()) _colorOn = t->GetColor();
    if (auto* t = text2.Get()) _colorOff = t->GetColor();
    if (auto* c = chosenImage.Get()) _chosenX = c->AnchoredPosition().x;
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (auto* b = button.Get())
        _click = b->OnClick.Subscribe([this] {
            ShowView(!_flag);
            PlayTabClick();
        });
    _inventoryOpened = InventoryOpened().Subscribe([this] { OpenInventory(); });
}

void ToggleShop::OnEnable() {
    OpenShop();
}

void ToggleShop::OnDestroy() {
    _click.Reset();
    _inventoryOpened.Reset();
}

void ToggleShop::ShowView(bool shop) {
    _flag = shop;
    if (auto* c = chosenImage.Get()) {
        // The inventory position mirrors the shop position around the anchor: with _chosenX at
        // -120 the highlight sits at -120 for the shop and at 120 for the inventory.
        c->SetAnchoredPosition({shop ? _chosenX : -_chosenX, c->AnchoredPosition().y});
        auto scale = c->transform().LocalScale();
        c->transform().SetLocalScale({shop ? 1.0f : -1.0f, scale.y, scale.z});
    }
    if (auto* t = text1.Get()) t->SetColor(shop ? _colorOn : _colorOff);
    if (auto* t = text2.Get()) t->SetColor(shop ? _colorOff : _colorOn);
    for (auto& p : shopPanels)
        if (auto* o = p.Get()) o->SetActive(shop);
    for (auto& p : invenPanels)
        if (auto* o = p.Get()) o->SetActive(!shop);
}

}  // namespace Velloran
