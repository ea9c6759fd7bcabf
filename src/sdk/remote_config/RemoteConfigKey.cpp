/*
 * Converts configuration keys to and from their text by linear search in a table generated from
 * the key list in the header, so a row added there appears here without further edits.
 */
#include "sdk/remote_config/RemoteConfigKey.h"

#include <array>
#include <iterator>

namespace {

struct KeyName {
    RemoteConfigKey key;
    std::string_view name;
};

// The # operator turns the member name itself into the text, so renaming a member also changes the
// key it stands for remotely.
constexpr KeyName KEY_NAMES[] = {
#define KX_KEY_NAME(name, value) {RemoteConfigKey::name, #name},
    KX_REMOTE_CONFIG_KEYS(KX_KEY_NAME)
#undef KX_KEY_NAME
};

constexpr auto ALL_KEYS = [] {
    std::array<RemoteConfigKey, std::size(KEY_NAMES)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = KEY_NAMES[i].key;
    return keys;
}();

}  // namespace

std::string_view ToString(RemoteConfigKey key) {
    for (const auto& k : KEY_NAMES)
        if (k.key == key) return k.name;
    return "?";
}

std::optional<RemoteConfigKey> ParseRemoteConfigKey(std::string_view text) {
    for (const auto& k : KEY_NAMES)
        if (k.name == text) return k.key;
    return std::nullopt;
}

std::span<const RemoteConfigKey> AllRemoteConfigKeys() {
    // The array has static storage, so the returned span stays valid.
    return ALL_KEYS;
}

std::string_view ToString(RemoteConfigDatabaseKey key) {
    switch (key) {
        case RemoteConfigDatabaseKey::game_setting:
            return "game_setting";
        case RemoteConfigDatabaseKey::shop_database:
            return "shop_database";
        case RemoteConfigDatabaseKey::level_database:
            return "level_database";
    }
    return "?";
}
