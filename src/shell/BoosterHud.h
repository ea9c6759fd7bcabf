#pragma once

#include "engine/automation/Commands.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Velloran {

class PopupMgr;

// Lays the active children of its object out in one centred row, `spacing` apart, so the booster
// buttons stay centred whether the item booster shows or not.
class CenterRow : public engine::Component {
public:
    float spacing = 300;
    void LateUpdate() override;
};

// The boosters' and the shop's part of the game screen, laid out on the 1440-wide reference layout
// like the rest of the HUD: the four booster buttons and the shop button, the booster popup's
// board, the shop window with its tabs and booster grid, and the flying booster icons.
void BuildBoosterHud(PopupMgr& popups);
// The booster popup with its board, under the popup manager's layer.
engine::GameObject* BuildPopupBooster(engine::Transform* layer);

// Automation: "shop_buy" presses the buy button of one entry of the booster grid (they share the
// name "btnBuy", so "press" reaches only the first).
void RegisterShopCommands();

// Automation: the booster stocks and ad counters, and the shop window ("state").
engine::automation::Json BoosterStateJson();
engine::automation::Json ShopStateJson();

}  // namespace Velloran
