#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"
#include "sdk/remote_config/RemoteConfigKey.h"

// Values that change with the player's level: entries of a level threshold and a value, in
// ascending threshold order. The remote value of such a key is JSON text of the form
// {"data":[{"key":5,"value":30},{"key":20,"value":45}]}.
struct KeyConditionBase {
    int key = 0;  // from this level on
};

template <class V>
struct KeyCondition : KeyConditionBase {
    V value{};
};
using IntKeyCondition = KeyCondition<int>;
using StringByCondition = KeyCondition<std::string>;

template <class V>
struct ByLevelCollection {
    // None until a non-empty value was read.
    std::optional<std::vector<KeyCondition<V>>> data;

    // The value of the last entry whose threshold the level has reached; the default before the
    // first threshold, with no data, or with empty data.
    V GetValue(int level, V defaultValue) const {
        if (!data) return defaultValue;
        V result = std::move(defaultValue);
        for (const auto& entry : *data) {
            if (level < entry.key) break;
            result = entry.value;
        }
        return result;
    }
};
using IntByLevelCollection = ByLevelCollection<int>;
using StringByLevelCollection = ByLevelCollection<std::string>;

// A collection read from the remote key that holds it.
template <class V>
struct ByLevelCollectionRemote : ByLevelCollection<V> {
    RemoteConfigKey key = RemoteConfigKey::by_level_condition_interstitial_time_gap;

    // Reads the key's text (remote, mirrored or default): empty text leaves data none; text that is
    // not such a collection is an error and leaves data none.
    engine::Status Load();
};
using IntByLevelCollectionRemote = ByLevelCollectionRemote<int>;
using StringByLevelCollectionRemote = ByLevelCollectionRemote<std::string>;
