#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "engine/automation/Commands.h"

namespace Velloran {

// JSON lines on standard input, one JSON reply line each on standard output. Commands come from
// the engine's registry; the app registers the built-in ones (advance, taps, press, tree, prefs,
// events, screenshot, quit) and the game adds its own. See docs/automation.md.
class AutomationDriver {
public:
    // Handles one line and returns the reply (never throws).
    static std::string HandleLine(const std::string& line);
    // Reads until end of input or "quit". Returns the process exit code.
    static int Run(std::istream& in, std::ostream& out);
};

// Hooks the built-in commands use; the app loop fills them.
struct AutomationHooks {
    std::function<void()> StepFrame;                          // one frame of 1/60 s
    std::function<std::string(const std::string&)> Screenshot;  // returns an error text, empty on success
};
void RegisterBuiltinCommands(AutomationHooks hooks);

}  // namespace Velloran
