#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "sdk/kernel/BaseService.h"
#include "sdk/remote_config/PlayerPrefs.h"
#include "sdk/remote_config/RemoteConfigKey.h"

// A holder that can replace one of the kernel's data assets by a copy whose fields a remote JSON
// text overrides. The kernel registers it with the configured asset and asks it to load.
class BaseRemoteDatabaseScript : public engine::Component {
public:
    virtual std::type_index GetDatabaseType() const = 0;
    // The overridden copy, or null.
    virtual std::shared_ptr<DataAsset> GetDatabase() const = 0;
    virtual void Clear() = 0;
    virtual void LoadRemote() = 0;
    virtual void Register(std::shared_ptr<DataAsset> origin) = 0;
};

namespace detail {
// The remote text of a database key ("" when it has none) and whether remote values are active.
std::string RemoteDatabaseText(std::string_view key);
bool RemoteValuesActive();
}  // namespace detail

// T is a copyable data asset with `bool OverwriteFromJson(std::string_view json)`: it overwrites the
// fields the JSON names (field names as in the asset) and returns false, changing nothing, when
// the text does not fit.
template <class T>
class BaseRemoteDatabase : public BaseRemoteDatabaseScript {
public:
    RemoteConfigDatabaseKey remoteKey = RemoteConfigDatabaseKey::game_setting;
    std::shared_ptr<T> RemoteDatabase;

    std::type_index GetDatabaseType() const override { return typeid(T); }
    std::shared_ptr<DataAsset> GetDatabase() const override { return RemoteDatabase; }
    void Clear() override { RemoteDatabase.reset(); }

    void Register(std::shared_ptr<DataAsset> origin) override {
        // Only an asset of exactly this type can be copied and overridden.
        if (!origin) return;
        const DataAsset& asset = *origin;
        if (typeid(asset) == typeid(T)) _originDatabase = std::static_pointer_cast<T>(origin);
    }

    void LoadRemote() override {
        auto& cache = Cache();
        if (!detail::RemoteValuesActive()) {
            if (cache.Exist())
                Resolve();
            else
                RemoteDatabase.reset();
            return;
        }
        std::string remote = detail::RemoteDatabaseText(ToString(remoteKey));
        if (remote.empty()) {
            cache.Clear();
            RemoteDatabase.reset();
            return;
        }
        bool changed = remote != cache.Value();
        if (changed) cache.SetValue(remote);
        if (changed || !RemoteDatabase) Resolve();
    }

private:
    PlayerPrefString& Cache() {
        if (!_playerPrefString) _playerPrefString.emplace(std::string(ToString(remoteKey)), "");
        return *_playerPrefString;
    }

    // A copy of the origin with the cached JSON over it; a text that does not fit keeps what was.
    void Resolve() {
        auto& cache = Cache();
        if (!cache.Exist() || !_originDatabase) {
            RemoteDatabase.reset();
            return;
        }
        auto copy = std::make_shared<T>(*_originDatabase);
        if (!copy->OverwriteFromJson(cache.Value())) {
            engine::Log::Error("Remote database \"{}\" does not fit its asset; kept as it was",
                               ToString(remoteKey));
            return;
        }
        RemoteDatabase = std::move(copy);
    }

    std::optional<PlayerPrefString> _playerPrefString;
    std::shared_ptr<T> _originDatabase;
};
