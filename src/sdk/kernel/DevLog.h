#pragma once

#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"

// The SDK's developer log: informational lines with a category. They change no behaviour; the
// on-screen viewer of the developer tools reads the same engine log.
enum class LogType { Bypass = 0, Ads = 1, Service = 2, PopupAndScreen = 3 };

const char* ToString(LogType type);

namespace DevLog {

void Write(LogType type, std::string_view message);

template <class... A>
void Info(LogType type, fmt::format_string<A...> f, A&&... args) {
    if (engine::Log::Enabled()) Write(type, fmt::format(f, std::forward<A>(args)...));
}

}  // namespace DevLog
