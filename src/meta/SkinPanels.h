#pragma once

#include "common/Enums.h"

namespace engine {
class Transform;
}

namespace Velloran {

// The two views of a skin tab of the shop window, each filling the node it is given: the shop
// (catalogue cards and the day's deals) and the inventory (the owned skins, to equip).
void BuildShopPanel(engine::Transform& parent, SkinType type);
void BuildInventoryPanel(engine::Transform& parent, SkinType type);

}  // namespace Velloran
