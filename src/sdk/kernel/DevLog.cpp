/*
 * Names the log categories and writes lines to the engine log, as "[Ads] text" for the developer
 * log.
 */
#include "sdk/kernel/DevLog.h"

#include "sdk/kernel/BaseAction.h"

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Bypass:
            return "Bypass";
        case LogType::Ads:
            return "Ads";
        case LogType::Service:
            return "Service";
        case LogType::PopupAndScreen:
            return "PopupAndScreen";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

void DevLog::Write(LogType type, std::string_view message) {
    engine::Log::Info("[{}] {}", ToString(type), message);
}

namespace detail {
void WritePlaceholderLine(bool value) {
    engine::Log::Info("I just executed Event 6 with {}", value ? "True" : "False");
}
void WritePlaceholderLine(int value) {
    engine::Log::Info("I just executed Event 6 with {}", value);
}
}  // namespace detail
