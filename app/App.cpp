/*
 * Takes the process from the command line to its exit code: it parses the options, routes log
 * lines into the automation record, then initialises, runs and shuts down one AppLoop.
 */
#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AppLoop.h"
#include "app/AutomationDriver.h"
#include "app/Options.h"
#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/Milestones.h"

namespace Velloran {

int RunApp(int argc, char** argv) {
    engine::Milestones::Mark("main");
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    Options options = *parsed.options;

    engine::Log::SetListener([](engine::Log::Level level, std::string_view message) {
        engine::automation::Record(
            "log", {{"level", level == engine::Log::Level::Error ? "error" : "info"}, {"message", message}});
    });

    AppLoop loop;
    if (int code = loop.Init(options); code != 0) return code;
    // Both loops return their code here rather than exiting, so Shutdown can still save
    // preferences and finish pending writes.
    int code = options.Automation ? loop.RunAutomation(std::cin, std::cout) : loop.Run();
    loop.Shutdown();
    return code;
}

}  // namespace Velloran
