/*
 * Fills a table of game parameters, first with code defaults and then with values fetched through
 * the shared remote client. Start writes the defaults and calls Fetch at once or when Firebase
 * reports ready; Fetch registers the table with the client, and OnFetched activates the result,
 * copies it into the table and raises the event. The table and event sit in one process-wide
 * state, so the static readers need no component. Fetch and OnFetched dereference the table
 * unchecked, so Start must have filled it first.
 */
#include "sdk/remote_config/FirebaseRemoteConfig.h"

#include <memory>

#include "engine/core/Log.h"
#include "sdk/analytics/KorvexFirebaseController.h"
#include "sdk/kernel/SdkReset.h"

namespace Korvex {
namespace {

using Korvex::Clients::LastFetchStatus;

struct RemoteConfigState {
    std::optional<ParamTable> params;
    std::unique_ptr<engine::Event<>> onFetched = std::make_unique<engine::Event<>>();
};

RemoteConfigState& TheRemoteConfig() {
    static RemoteConfigState s;
    return s;
}

// Built from the same macro list as the enum, so a name's index equals its enumerator's value;
// ToString depends on that.
constexpr std::string_view PARAM_NAMES[] = {
#define KX_PARAM_TEXT(name) #name,
    KX_GAME_REMOTE_PARAMS(KX_PARAM_TEXT)
#undef KX_PARAM_TEXT
};

// The house-ads network's own placements stand in until an ad network is configured.
ParamTable CodeDefaults() {
    return {{"admob_banner_ad_id", std::string("house-banner")},
            {"admob_inter_ad_id", std::string("house-interstitial")},
            {"admob_rewarded_ad_id", std::string("house-rewarded")},
            {"send_notification_17h", true},
            {"send_notification_21h", true},
            {"send_notification_9h", true}};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

const char* StatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "?";
}

}  // namespace

std::string_view ToString(FirebaseRemoteConfigParams param) {
    auto i = static_cast<std::size_t>(param);
    return i < std::size(PARAM_NAMES) ? PARAM_NAMES[i] : std::string_view("?");
}

std::optional<ParamTable>& FirebaseRemoteConfig::Params() {
    return TheRemoteConfig().params;
}

engine::Event<>& FirebaseRemoteConfig::OnRemoteConfigDataFetchedSuccessfully() {
    return *TheRemoteConfig().onFetched;
}

// A missing table, an unknown key and a parameter held as a number or flag give the same empty
// result.
std::optional<std::string> FirebaseRemoteConfig::Text(std::string_view key) {
    const auto& params = TheRemoteConfig().params;
    if (!params) return std::nullopt;
    auto it = params->find(key);
    if (it == params->end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

void FirebaseRemoteConfig::ResetShared() {
    TheRemoteConfig().params.reset();
    // Replacing the event drops its subscribers, and references taken from the accessor earlier no
    // longer hold.
    TheRemoteConfig().onFetched = std::make_unique<engine::Event<>>();
    IsDataFetched = false;
}

void FirebaseRemoteConfig::Start() {
    InstallSdkReset();
    // A duplicate leaves before touching the table, so it cannot put defaults back over fetched
    // values.
    if (IsDuplicate()) return;
    TheRemoteConfig().params = CodeDefaults();
    if (FirebaseController::IsFirebaseReadied)
        Fetch();
    else
        _onFirebaseInitialized = FirebaseController::OnFirebaseInitialized().Subscribe([this] { Fetch(); });
}

void FirebaseRemoteConfig::Fetch() {
    _onFirebaseInitialized.Reset();
    RemoteValues::Defaults defaults;
    for (const auto& [key, value] : *TheRemoteConfig().params)
        std::visit([&, k = key](const auto& v) { defaults.emplace(k, v); }, value);
    RemoteValues::SetDefaults(DEFAULTS_OWNER, defaults);
    engine::Log::Info("Fetching remote config data...");
    // The answer may come after the component is gone; the weak handle then turns the callback
    // into a no-op.
    engine::Weak<FirebaseRemoteConfig> self(this);
    RemoteValues::Fetch(std::chrono::seconds(0), [self](RemoteValues::FetchOutcome outcome) {
        if (auto* me = self.Get()) me->OnFetched(outcome);
    });
}

void FirebaseRemoteConfig::OnFetched(RemoteValues::FetchOutcome outcome) {
    auto& client = RemoteValues::Client();
    if (outcome != RemoteValues::FetchOutcome::Completed) engine::Log::Info("Remote config fetch failed.");
    auto info = client.Info();
    // The client's last fetch status decides here, not the outcome, which is only logged. On this
    // early return the table keeps its values and no event is raised.
    if (info.Status != LastFetchStatus::Success) {
        engine::Log::Info("{} was unsuccessful\n{}: {}", "FetchRemoteConfigHandler", "LastFetchStatus",
                          StatusName(info.Status));
        return;
    }
    client.Activate();
    engine::Log::Info("Remote config data loaded and ready for use. Last fetch time {}.",
                      RemoteValues::FormatTime(info.FetchTime));
    auto& params = *TheRemoteConfig().params;
    for (std::string_view name : PARAM_NAMES) {
        std::string key(name);
        auto value = client.GetValue(key);
        // A parameter the client knows nothing of keeps its code default, or stays absent.
        if (value.Source == Korvex::Clients::ValueSource::Static) continue;
        // The name picks the stored type: "booster_prices" stays text, "send_notification_9h"
        // becomes a flag, and "interstitial_time_gap" falls through to a number. When Typed gives
        // nothing, the earlier entry stays.
        if (StartsWith(name, "admob") || StartsWith(name, "booster") || name == "lastest_version") {
            params[key] = value.Text;
        } else if (StartsWith(name, "send")) {
            if (auto v = RemoteValues::Typed(key, value, value.AsBool(), "a flag")) params[key] = *v;
        } else if (auto v = RemoteValues::Typed(key, value, value.AsDouble(), "a number")) {
            params[key] = *v;
        }
    }
    // Set after the table is filled and before the event, so handlers see both in their new state.
    IsDataFetched = true;
    OnRemoteConfigDataFetchedSuccessfully().Invoke();
}

}  // namespace Korvex
