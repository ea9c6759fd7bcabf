#pragma once

namespace Velloran {

// Registers the automation driver's board commands: tap, goto_level, restart, undo, add_branch,
// skip and state (docs/automation.md, "Board commands").
void RegisterBoardCommands();

}  // namespace Velloran
