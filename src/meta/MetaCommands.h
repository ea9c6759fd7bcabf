#pragma once

namespace Velloran {

// Automation commands of the economy's popups: "lose" (the level lost as by a bomb) and
// "shop_closed" (the shop's close event, as when the player leaves the shop).
void RegisterMetaCommands();

}  // namespace Velloran
