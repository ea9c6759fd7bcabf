#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

// The engine log: information and error lines on standard error. Information lines can be switched
// off (the game switches them with a preference); errors always go out. Listeners see every line
// that is written, which is how the automation driver records them.
class Log {
public:
    enum class Level { Info, Error };
    using Listener = std::function<void(Level, std::string_view)>;

    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetListener(Listener listener);

    static void Write(Level level, std::string_view message);

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        if (Enabled()) Write(Level::Info, fmt::format(f, std::forward<A>(args)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Write(Level::Error, fmt::format(f, std::forward<A>(args)...));
    }
};

}  // namespace engine
