#pragma once

namespace Velloran {

// Automation commands of the data layer: "save", "player", "advance_days".
void RegisterDataCommands();

}  // namespace Velloran
