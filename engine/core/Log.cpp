/*
 * Sends log lines to a coloured standard error logger, then to the one listener if set; Info
 * checks the enabled flag before it calls Write, which does not check it.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

bool g_enabled = true;
Log::Listener g_listener;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("velloran");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    return *logger;
}

}  // namespace

void Log::SetEnabled(bool enabled) { g_enabled = enabled; }
bool Log::Enabled() { return g_enabled; }
void Log::SetListener(Listener listener) { g_listener = std::move(listener); }

void Log::Write(Level level, std::string_view message) {
    // The message goes in as an argument, so braces in it are not read as format fields.
    if (level == Level::Info)
        Logger().info("{}", message);
    else
        Logger().error("{}", message);
    if (g_listener) g_listener(level, message);
}

}  // namespace engine
