#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/kernel/BaseAction.h"
#include "sdk/remote_config/ByLevelCollection.h"
#include "sdk/remote_config/RemoteConfigDefault.h"
#include "sdk/remote_config/RemoteValues.h"

enum class ConfigFetchStatus { NotStarted = 0, Fetching = 1, Fetched = 2, FetchedFail = 3 };
const char* ToString(ConfigFetchStatus status);

// The SDK's remote configuration, owned by the FireBaseController: the registered defaults, the
// by-level collections and the notifications. Reads never wait: see RemoteConfigHelper.
class SharedRemoteConfigController : public engine::Component {
public:
    static inline ConfigFetchStatus FetchStatus = ConfigFetchStatus::NotStarted;
    // Raised with true by the first successful fetch of the process, then empty.
    static BooleanAction& OnInitialized();

    // Raised with true when the first fetch of the process completes, whatever its result.
    BooleanAction Ready;
    // Scene configuration: the default lists.
    RemoteConfigDefaults defaults;
    std::vector<IntByLevelCollectionRemote> listIntCollection;
    std::vector<StringByLevelCollectionRemote> listStringCollection;

    const std::vector<const BaseRemoteConfigDefault*>& AllDefaultConfigs() const {
        return defaults.AllDefaultConfigs();
    }
    const BaseRemoteConfigDefault* GetDefault(RemoteConfigKey key, bool log) const {
        return defaults.GetDefault(key, log);
    }
    const BaseRemoteConfigDefault* GetDefault(std::string_view key) const { return defaults.GetDefault(key); }

    // The collection's value at `level` (by default the stored user level); the default when the
    // collection was never built or has no data.
    int GetValueByLevel(RemoteConfigKey collectionKey, int defaultValue) const;
    int GetValueByLevel(RemoteConfigKey collectionKey, int level, int defaultValue) const;
    std::string GetValueByLevel(RemoteConfigKey collectionKey, const std::string& defaultValue) const;
    std::string GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                const std::string& defaultValue) const;
    const IntByLevelCollectionRemote* GetIntCollectionByKey(RemoteConfigKey key) const;
    const StringByLevelCollectionRemote* GetStringCollectionByKey(RemoteConfigKey key) const;
    // Builds the collections of these keys, in order, from the current values.
    virtual void ResolveDataByLevel(const std::vector<RemoteConfigKey>& intKeys,
                                    const std::vector<RemoteConfigKey>& stringKeys);

    // The stored user level the level-less reads use.
    static int UserLevel();
    // Back to a fresh process (World::Reset does this).
    static void ResetShared();
};

// The controller the FireBaseController starts: registers the defaults, fetches at start and
// again when the app goes to the background after a long run, mirrors remote values into the
// preferences so an offline run reads the last successful fetch.
class RemoteConfigController : public SharedRemoteConfigController {
public:
    static constexpr int REFETCH_WINDOW_SECONDS = 300;
    static constexpr const char* DEFAULTS_OWNER = "sdk";

    int fetchTime = 0;

    static bool RemoteHasValue(RemoteConfigKey key);
    static bool RemoteHasValue(std::string_view key);
    static RemoteValues::RemoteValue GetValue(RemoteConfigKey key);
    static RemoteValues::RemoteValue GetValue(std::string_view key);

    // Hands the defaults (and `extra`, none here) to the client. False, after a "duplicate key"
    // report, when two entries share a key: remote configuration does not start.
    bool SetDefaults(const RemoteValues::Defaults* extra = nullptr);
    void FetchDataAsync(bool first);
    void FetchComplete(RemoteValues::FetchOutcome outcome);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    bool _readyRaised = false;
};
