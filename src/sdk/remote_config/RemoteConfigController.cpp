/*
 * Registers the SDK's default values, runs fetches through the shared client and publishes their
 * results. FetchDataAsync leads to FetchComplete, which sets FetchStatus, activates the values,
 * raises the notifications, saves preferences and builds the by-level lists that GetValueByLevel
 * searches. FetchStatus and OnInitialized belong to the process, while Ready and the lists belong
 * to one controller. Going to the background can start another fetch along the same path.
 */
#include "sdk/remote_config/RemoteConfigController.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/ParameterValueRetriever.h"
#include "sdk/kernel/SdkReset.h"
#include "sdk/remote_config/RemoteConfigHelper.h"

using Korvex::Clients::FetchFailureReason;
using Korvex::Clients::LastFetchStatus;
using RemoteValues::FetchOutcome;

namespace {

struct ControllerState {
    std::unique_ptr<BooleanAction> onInitialized = std::make_unique<BooleanAction>();
    // Kept with the process rather than the controller, so a second controller's success does not
    // raise OnInitialized again.
    bool initializedRaised = false;
};

ControllerState& TheControllerState() {
    static ControllerState s;
    return s;
}

// Where the client fetches from, for the log.
std::string SourceName() {
    return RemoteValues::Source().empty() ? std::string("the shipped document") : RemoteValues::Source();
}

// The first match wins if a key is listed twice. The result points into the list, so it is valid
// only until ResolveDataByLevel replaces that list.
template <class Collection>
const Collection* FindCollection(const std::vector<Collection>& list, RemoteConfigKey key) {
    for (const auto& c : list)
        if (c.key == key) return &c;
    return nullptr;
}

template <class Collection>
std::vector<Collection> LoadCollections(const std::vector<RemoteConfigKey>& keys) {
    std::vector<Collection> out;
    for (RemoteConfigKey key : keys) {
        Collection c;
        c.key = key;
        if (auto s = c.Load(); !s) {
            engine::Log::Error("Remote config by-level collection {}", s.Error());
            if (auto* firebase = Kernel::ResolveDirty<FireBaseController>())
                firebase->LogCrashException(s.Error());
        }
        // A collection that failed to load is still added, without data, so the list keeps the
        // order and length of the keys and a lookup ends in the caller's default.
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

const char* ToString(ConfigFetchStatus status) {
    switch (status) {
        case ConfigFetchStatus::NotStarted:
            return "NotStarted";
        case ConfigFetchStatus::Fetching:
            return "Fetching";
        case ConfigFetchStatus::Fetched:
            return "Fetched";
        case ConfigFetchStatus::FetchedFail:
            return "FetchedFail";
    }
    return "?";
}

// ---- shared controller ------------------------------------------------------------------------

BooleanAction& SharedRemoteConfigController::OnInitialized() {
    return *TheControllerState().onInitialized;
}

// The new action has no subscribers, and references to the old one no longer hold. A controller's
// own lists and its Ready state are not touched.
void SharedRemoteConfigController::ResetShared() {
    FetchStatus = ConfigFetchStatus::NotStarted;
    TheControllerState().onInitialized = std::make_unique<BooleanAction>();
    TheControllerState().initializedRaised = false;
}

int SharedRemoteConfigController::UserLevel() {
    return engine::Preferences::GetInt(DummyLogParameterValueRetriever::LEVEL_KEY, 0);
}

int SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey, int defaultValue) const {
    return GetValueByLevel(collectionKey, UserLevel(), defaultValue);
}

int SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                                  int defaultValue) const {
    const auto* c = GetIntCollectionByKey(collectionKey);
    // With entries 5 -> 30 and 20 -> 45, level 3 gives the default, level 12 gives 30 and level 20
    // gives 45. A key without a collection gives the default as well.
    return c ? c->GetValue(level, defaultValue) : defaultValue;
}

std::string SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey,
                                                          const std::string& defaultValue) const {
    return GetValueByLevel(collectionKey, UserLevel(), defaultValue);
}

std::string SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                                          const std::string& defaultValue) const {
    const auto* c = GetStringCollectionByKey(collectionKey);
    return c ? c->GetValue(level, defaultValue) : defaultValue;
}

const IntByLevelCollectionRemote* SharedRemoteConfigController::GetIntCollectionByKey(
    RemoteConfigKey key) const {
    return FindCollection(listIntCollection, key);
}

const StringByLevelCollectionRemote* SharedRemoteConfigController::GetStringCollectionByKey(
    RemoteConfigKey key) const {
    return FindCollection(listStringCollection, key);
}

void SharedRemoteConfigController::ResolveDataByLevel(const std::vector<RemoteConfigKey>& intKeys,
                                                      const std::vector<RemoteConfigKey>& stringKeys) {
    listIntCollection = LoadCollections<IntByLevelCollectionRemote>(intKeys);
    listStringCollection = LoadCollections<StringByLevelCollectionRemote>(stringKeys);
}

// ---- the controller ---------------------------------------------------------------------------

void RemoteConfigController::Awake() {
    InstallSdkReset();
}

bool RemoteConfigController::RemoteHasValue(RemoteConfigKey key) {
    return RemoteHasValue(ToString(key));
}

bool RemoteConfigController::RemoteHasValue(std::string_view key) {
    // Until a fetch has answered, the result is false even if the client already holds text for
    // the key, which keeps callers on their stored values.
    if (FetchStatus != ConfigFetchStatus::Fetched && FetchStatus != ConfigFetchStatus::FetchedFail)
        return false;
    // Empty text counts as no value. The value's source is not looked at.
    return !RemoteValues::Client().GetValue(std::string(key)).Text.empty();
}

RemoteValues::RemoteValue RemoteConfigController::GetValue(RemoteConfigKey key) {
    // This only reports the early call; the read still goes ahead. The text overload below makes
    // no such check.
    if (FetchStatus != ConfigFetchStatus::Fetched && FetchStatus != ConfigFetchStatus::FetchedFail)
        engine::Log::Error("don't call if not initialized'");
    return GetValue(ToString(key));
}

RemoteValues::RemoteValue RemoteConfigController::GetValue(std::string_view key) {
    return RemoteValues::Client().GetValue(std::string(key));
}

bool RemoteConfigController::SetDefaults(const RemoteValues::Defaults* extra) {
    // Works on a copy, so the caller's map stays unchanged, and a default that repeats a key from
    // it counts as a duplicate too.
    RemoteValues::Defaults map = extra ? *extra : RemoteValues::Defaults();
    for (const BaseRemoteConfigDefault* d : AllDefaultConfigs()) {
        auto key = d->GetKey();
        if (map.contains(key)) {
            engine::Log::Error("duplicate key {}", key);
            return false;
        }
        switch (d->dataType) {
            case DataType::String:
                map.emplace(key, d->defaultString);
                break;
            case DataType::Int:
                map.emplace(key, static_cast<std::int64_t>(d->defaultInt));
                break;
            case DataType::Float:
                map.emplace(key, static_cast<double>(d->defaultFloat));
                break;
            case DataType::Boolean:
                map.emplace(key, d->defaultBoolean);
                break;
            case DataType::Json:
                map.emplace(key, d->jsonText);
                break;
        }
    }
    // Reached only once the whole map is built, so a duplicate key leaves the client's defaults as
    // they were.
    RemoteValues::SetDefaults(DEFAULTS_OWNER, map);
    return true;
}

void RemoteConfigController::FetchDataAsync(bool first) {
    // Only a first fetch moves the status to Fetching, which makes RemoteHasValue answer false
    // until the result is in. A refetch leaves the status alone, so remote reads go on meanwhile.
    if (first) FetchStatus = ConfigFetchStatus::Fetching;
    engine::Weak<RemoteConfigController> self(this);
    RemoteValues::Fetch(std::chrono::seconds(0), [self](FetchOutcome outcome) {
        if (auto* controller = self.Get()) controller->FetchComplete(outcome);
    });
}

void RemoteConfigController::FetchComplete(FetchOutcome outcome) {
    auto& client = RemoteValues::Client();
    // The outcome sets FetchStatus, while the client's own status below decides about activation.
    // Setting FetchStatus first lets handlers raised further down see the new state. A cancelled
    // fetch leaves it unchanged, so a first one stays at Fetching.
    switch (outcome) {
        case FetchOutcome::Cancelled:
            engine::Log::Info("Fetch canceled.");
            break;
        case FetchOutcome::Faulted:
            engine::Log::Info("Fetch encountered an error.");
            FetchStatus = ConfigFetchStatus::FetchedFail;
            break;
        case FetchOutcome::Completed:
            engine::Log::Info("Fetch completed successfully!");
            FetchStatus = ConfigFetchStatus::Fetched;
            break;
    }

    auto info = client.Info();
    switch (info.Status) {
        case LastFetchStatus::Pending:
            engine::Log::Info("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (info.Reason == FetchFailureReason::Throttled)
                engine::Log::Info("Fetch throttled until {}",
                                  RemoteValues::FormatTime(info.ThrottledEndTime));
            else
                engine::Log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Success: {
            // Activation comes before the notifications, the saved preferences and the by-level
            // lists, so that they work from the new values.
            client.Activate();
            RemoteValues::ForgetReports();
            FireBaseController::FireBaseRemoteReady = true;
            KorvexAnalyticTracker::FirebaseReady = true;
            ControllerState& s = TheControllerState();
            if (!s.initializedRaised) {
                // Set before the handlers run, so a handler that leads back here cannot raise the
                // action twice. Later successes activate new values but skip this block, so the
                // by-level lists stay as first built.
                s.initializedRaised = true;
                OnInitialized().Invoke(true);
                OnInitialized().Destroy();
                for (const BaseRemoteConfigDefault* d : AllDefaultConfigs()) d->SavePlayerPref();
                engine::Log::Info("Remote data loaded and ready (last fetch time {}).",
                                  RemoteValues::FormatTime(info.FetchTime));
                // Without a default database no lists are built here, and by-level reads fall back
                // to the caller's default.
                if (const auto& db = defaults.defaultRemoteDatabase)
                    ResolveDataByLevel(db->listIntCollectionKeys, db->listStringCollectionKeys);
            }
            break;
        }
    }

    if (outcome == FetchOutcome::Faulted || info.Status == LastFetchStatus::Failure)
        engine::Log::Error("Remote configuration could not be fetched from {}: {}; the game plays on {}",
                           SourceName(), info.Detail.empty() ? "no reason given" : info.Detail,
                           FireBaseController::FireBaseRemoteReady ? "the values already active"
                                                                   : "the mirrored and default values");

    // Runs once per controller, after failure and cancellation too, so whoever waits for Ready is
    // not held up by a bad connection. Coming after the switch, it lets handlers find the by-level
    // lists already built when the fetch succeeded.
    if (!_readyRaised) {
        _readyRaised = true;
        Ready.Invoke(true);
        AppFlyerController::SendEvent("LaunchApp");
        if (auto* firebase = Kernel::ResolveDirty<FireBaseController>())
            firebase->LogEvent(std::string(ToString(EventNameEnum::app_loading)));
    }
    engine::automation::Record("remote",
                               {{"status", ToString(FetchStatus)}, {"keys", client.ActiveKeys().size()}});
}

void RemoteConfigController::OnApplicationPause(bool paused) {
    if (!paused) return;
    // Numbers the 300-second windows since startup. A pause at 250 s gives 0, which equals the
    // initial fetchTime, so nothing happens; at 650 s it gives 2 and fetches, and further pauses
    // before 900 s are skipped.
    int k = static_cast<int>(std::floor(engine::Time::RealtimeSinceStartup() / REFETCH_WINDOW_SECONDS));
    if (fetchTime >= k) return;
    // Recorded before the result is known, so a failed fetch uses up its window as well.
    fetchTime = k;
    // While no success has set FireBaseRemoteReady, the refetch counts as a first one and puts the
    // status back to Fetching.
    FetchDataAsync(!FireBaseController::FireBaseRemoteReady);
}
