// The typed reads of a remote value: never throw, nullopt when the text is not of the type.
#include <cmath>
#include <string_view>

#include "engine/core/ParseAll.h"
#include "sdk/clients/RemoteValuesClient.h"
#include "sdk/clients/Strings.h"

namespace Korvex::Clients {

namespace {

using Strings::EqualNoCase;
using Strings::Trim;

std::optional<double> Finite(std::string_view s) {
    auto d = engine::ParseAll<double>(s);
    if (!d || !std::isfinite(*d)) return std::nullopt;  // "inf" and "nan" are no published numbers
    return d;
}

}  // namespace

std::optional<std::int64_t> RemoteValue::AsInt() const {
    // A live-ops team may type a number or flag with spaces around it.
    std::string_view s = Trim(Text);
    if (auto i = engine::ParseAll<std::int64_t>(s)) return i;
    // "30.0" or "3e1" is a whole number too; "2.5" is not.
    auto d = Finite(s);
    if (!d || std::trunc(*d) != *d || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

std::optional<double> RemoteValue::AsDouble() const {
    return Finite(Trim(Text));
}

std::optional<bool> RemoteValue::AsBool() const {
    std::string_view s = Trim(Text);
    if (s == "1" || EqualNoCase(s, "true")) return true;
    if (s == "0" || EqualNoCase(s, "false")) return false;
    return std::nullopt;
}

}  // namespace Korvex::Clients
