#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"
#include "sdk/kernel/BaseService.h"
#include "sdk/remote_config/RemoteConfigKey.h"

enum class DataType { String = 0, Int = 1, Float = 2, Boolean = 3, Json = 4 };
const char* ToString(DataType type);

// One registered default of remote configuration. Its reads fall back to the value the last
// successful fetch mirrored into the preferences ("remote_value_" + key), then to its own field.
class BaseRemoteConfigDefault {
public:
    static constexpr const char* PLAYER_PREF_PREFIX = "remote_value_";

    DataType dataType = DataType::String;
    std::string defaultString;
    int defaultInt = 0;
    float defaultFloat = 0;
    bool defaultBoolean = false;
    // For Json entries: the text asset's name and its text (empty text: no asset).
    std::string jsonTextAssetName;
    std::string jsonText;

    virtual ~BaseRemoteConfigDefault() = default;
    virtual std::string GetKey() const = 0;
    std::string PlayerPrefKey() const { return PLAYER_PREF_PREFIX + GetKey(); }

    // With `playerPrefsOr`, the mirrored preference when it exists; else the entry's own field.
    int GetDefaultInt(bool playerPrefsOr) const;
    float GetDefaultFloat(bool playerPrefsOr) const;
    bool GetDefaultBoolean(bool playerPrefsOr) const;
    std::string GetDefaultString(bool playerPrefsOr) const;

    // Mirrors the remote value into the preferences, once remote values came in with this run's fetch.
    void SavePlayerPref() const;

protected:
    void Set(int value);
    void Set(float value);
    void Set(std::string value);
    void Set(bool value);
};

class RemoteConfigDefaultByKey : public BaseRemoteConfigDefault {
public:
    RemoteConfigKey key = RemoteConfigKey::start_level_show_interstitial;

    RemoteConfigDefaultByKey(RemoteConfigKey k, int value) : key(k) { Set(value); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, float value) : key(k) { Set(value); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, std::string value) : key(k) { Set(std::move(value)); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, const char* value) : key(k) { Set(std::string(value)); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, bool value) : key(k) { Set(value); }
    std::string GetKey() const override { return std::string(ToString(key)); }
};

class RemoteConfigDefaultByString : public BaseRemoteConfigDefault {
public:
    std::string key;

    RemoteConfigDefaultByString(std::string k, int value) : key(std::move(k)) { Set(value); }
    RemoteConfigDefaultByString(std::string k, float value) : key(std::move(k)) { Set(value); }
    RemoteConfigDefaultByString(std::string k, std::string value) : key(std::move(k)) {
        Set(std::move(value));
    }
    RemoteConfigDefaultByString(std::string k, const char* value) : key(std::move(k)) {
        Set(std::string(value));
    }
    RemoteConfigDefaultByString(std::string k, bool value) : key(std::move(k)) { Set(value); }
    std::string GetKey() const override { return key; }
};

// The data asset with the SDK's shared defaults and the by-level collections to build.
class DefaultRemoteDatabase : public DataAsset {
public:
    std::vector<RemoteConfigDefaultByKey> defaultConfigs;
    std::vector<RemoteConfigKey> listIntCollectionKeys;
    std::vector<RemoteConfigKey> listStringCollectionKeys;
};

// The controller's default lists (scene configuration) and the one list reads search.
class RemoteConfigDefaults {
public:
    std::shared_ptr<DefaultRemoteDatabase> defaultRemoteDatabase;
    std::vector<RemoteConfigDefaultByKey> defaultConfigs;
    std::vector<RemoteConfigDefaultByString> defaultConfigs2;

    // The controller's list; then the database's entries whose key it lacks; then the text-keyed
    // list without Json entries that have no text. Built on first use; change no list after that.
    const std::vector<const BaseRemoteConfigDefault*>& AllDefaultConfigs() const;
    // Searches AllDefaultConfigs; a miss is reported when `log`.
    const BaseRemoteConfigDefault* GetDefault(RemoteConfigKey key, bool log) const;
    // Searches AllDefaultConfigs, then defaultConfigs2; a miss is reported.
    const BaseRemoteConfigDefault* GetDefault(std::string_view key) const;

    // Reads the lists from JSON text (assets/data/remote_defaults.json; docs/remote-config.md).
    static engine::Result<RemoteConfigDefaults> Parse(std::string_view json);
    // The shipped lists, read once from "data/remote_defaults"; empty lists (and an error line)
    // when the file cannot be used.
    static const RemoteConfigDefaults& Shipped();

private:
    // Points into this object's own lists, so a copy starts without it.
    struct Cache {
        std::optional<std::vector<const BaseRemoteConfigDefault*>> list;
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) {
            list.reset();
            return *this;
        }
    };
    mutable Cache _all;
};

void ReportMissingDefault(std::string_view key);
