#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Velloran {

// One tab of the shop window: its button, its pictures and the content it shows.
class ShopTab : public engine::Component {
public:
    engine::Weak<engine::GameObject> tabContent;
    engine::Weak<engine::Image> imgTab, imgIcon;
    std::string tabSelected, tabDeselected, icoSelected, icoDeselected;  // sprites
    engine::Weak<engine::Button> button;

    void Select() { Show(true); }
    void Deselect() { Show(false); }
    bool IsSelected() const { return _selected; }

private:
    void Show(bool selected);
    bool _selected = false;
};

// The shop window's tabs: the cat, branch and theme skins and the booster pack shop. The window
// always opens on the pack shop.
class ShopTabMgr : public engine::Component {
public:
    enum class ShopTabName { tab_cat = 0, tab_branch = 1, tab_theme = 2, tab_pack = 3 };
    static constexpr int TAB_COUNT = 4;
    static std::string_view Name(int index);

    std::vector<engine::Weak<ShopTab>> tabs;

    void Open(int index);
    void OpenDealPanel() { Open(static_cast<int>(ShopTabName::tab_pack)); }
    int CurrentIndex() const { return _currentIndex; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int _currentIndex = -1;
    std::vector<engine::Subscription> _clicks;
};

// The switch of a skin tab between what the shop sells and what the player owns.
class ToggleShop : public engine::Component {
public:
    engine::Weak<engine::RectTransform> chosenImage;  // the sliding highlight
    engine::Weak<engine::Text> text1, text2;          // the shop and inventory labels
    std::vector<engine::Weak<engine::GameObject>> shopPanels, invenPanels;
    engine::Weak<engine::Button> button;

    void OpenShop() { ShowView(true); }
    void OpenInventory() { ShowView(false); }
    bool IsShopView() const { return _flag; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowView(bool shop);

    bool _flag = true;
    float _chosenX = 0;
    engine::Color _colorOn, _colorOff;
    engine::Subscription _click, _inventoryOpened;
};

}  // namespace Velloran
