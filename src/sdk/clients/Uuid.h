#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvex::Clients {

// Random (version 4) UUIDs in their usual text form, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".

// From the system's strong random source; nullopt when that source fails.
std::optional<std::string> SystemUuid();
// Whether `text` is a UUID in lower-case text form (any version).
bool IsUuid(std::string_view text);

// Many ids quickly (one per analytics record): a generator seeded once from the strong source.
// They only have to be unique, not secret. Not thread-safe: one generator per thread.
class UuidGenerator {
public:
    UuidGenerator();
    std::string Next();

private:
    std::array<std::uint64_t, 4> _state{};
};

}  // namespace Korvex::Clients
