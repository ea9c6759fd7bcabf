// The published remote-values document on arbitrary bytes: refused with one line, or read whole,
// each value's text meaning what the JSON parser makes of the same value, and every typed read safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/clients/RemoteDocument.h"
#include "sdk/clients/RemoteValuesClient.h"

using namespace Korvex::Clients;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = ParseRemoteDocument(text);
    if (!doc) {
        if (doc.Error().empty() || doc.Error().find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (doc->Size() > MAX_DOCUMENT_KEYS) __builtin_trap();

    // Accepted means a flat object the JSON parser reads too, key for key and value for value.
    auto tree = nlohmann::ordered_json::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object() || tree.size() != doc->Size()) __builtin_trap();
    std::size_t i = 0;
    for (const auto& [key, value] : tree.items()) {
        if (doc->Keys()[i++] != key) __builtin_trap();
        const std::string* held = doc->Find(key);
        if (!held || value.is_null()) __builtin_trap();
        if (value.is_string()) {
            if (*held != value.get_ref<const std::string&>()) __builtin_trap();
        } else {
            // Numbers, flags, objects and arrays are held as JSON text that reads back the same.
            auto reread = nlohmann::ordered_json::parse(*held, nullptr, false);
            if (reread.is_discarded() || reread != value) __builtin_trap();
        }
        RemoteValue v{*held};
        auto asInt = v.AsInt();
        auto asDouble = v.AsDouble();
        (void)v.AsBool();
        if (asInt && !asDouble) __builtin_trap();  // a whole number is a number
        bool fitsInt = value.is_number_integer() &&
                       (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
        if (fitsInt && asInt != value.get<std::int64_t>()) __builtin_trap();
    }
    return 0;
}
