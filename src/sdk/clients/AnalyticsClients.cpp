/*
 * Provides the desktop's analytics, attribution and social clients. The first two share one
 * AnalyticsCore, which stamps each record with the time, the installation id and the session and
 * adds it to the outbox; an uploader works on that outbox when a collector address is set. While
 * automation is recording, the sending calls also write an automation event. Callbacks come back
 * through the engine's tasks and are dropped once their client is gone.
 */
#include "sdk/clients/AnalyticsClients.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/io/Result.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/Outbox.h"
#include "sdk/clients/OutboxUploader.h"
#include "sdk/clients/Url.h"
#include "sdk/clients/Uuid.h"

namespace Korvex::Clients {

namespace {

using engine::Log;
using engine::automation::Json;

// No attribution platform hands over more conversion data than this.
constexpr std::uintmax_t MAX_CONVERSION_BYTES = 64 * 1024;

// Parameters for the automation events: an ordered list of [key, value].
Json PairsJson(const std::vector<RecordParam>& params) {
    // Pairs keep the order and a key given twice, both of which an object could lose.
    Json list = Json::array();
    for (const auto& p : params) list.push_back(Json::array({p.Key, RecordValueJson(p.Value)}));
    return list;
}

RecordValue ToRecordValue(const ParamValue& value) {
    // The visitor has to compile for each type a ParamValue can hold, so a type added there needs
    // a RecordValue made from it.
    return std::visit([](const auto& v) { return RecordValue(v); }, value);
}

const char* MediationName(MediationNetwork mediation) {
    switch (mediation) {
        case MediationNetwork::ApplovinMax:
            return "applovinmax";
        case MediationNetwork::GoogleAdMob:
            return "googleadmob";
        case MediationNetwork::IronSource:
            return "ironsource";
    }
    // Reached only by a value outside the enum, which then counts as applovinmax.
    return "applovinmax";
}

// The conversion data file: a JSON object, handed over as compact text. Runs on a worker.
engine::Result<std::string> ReadConversionData(const std::filesystem::path& path) {
    using R = engine::Result<std::string>;
    // The error code keeps the filesystem calls from throwing; a status that cannot be read fails
    // one of the next two checks.
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return R::Failure("no such file");
    if (!std::filesystem::is_regular_file(status)) return R::Failure("not a file");
    // Checked before reading, so that an oversized file is not loaded: 65536 bytes pass, 65537 do
    // not. If the size cannot be told, the read is tried anyway.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > MAX_CONVERSION_BYTES)
        return R::Failure(fmt::format("larger than {} bytes", MAX_CONVERSION_BYTES));
    auto text = engine::ReadFile(path);
    if (!text) return R::Failure(text.Error());
    auto json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (json.is_discarded()) return R::Failure("not JSON");
    if (!json.is_object()) return R::Failure("not a JSON object");
    // The indent of -1 gives text on a single line. Bytes that are not valid UTF-8 would be
    // replaced, where the default handler throws.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The installation id: made once, kept in the preferences.
std::optional<std::string> InstallationId() {
    constexpr const char* KEY = "analytics_installation_id";
    std::string kept = engine::Preferences::GetString(KEY);
    // Only a well-formed id is kept on. An empty one is replaced without a word, a damaged one
    // with a log entry.
    if (IsUuid(kept)) return kept;
    auto made = SystemUuid();
    // Nothing is stored in this case, so a damaged id stays in the preferences and the next run
    // tries again.
    if (!made) {
        Log::Error("Analytics: the system's random source failed; no installation id this run");
        return std::nullopt;
    }
    if (!kept.empty())
        Log::Error("Analytics: the kept installation id \"{}\" is no UUID; a new one is made", kept);
    engine::Preferences::SetString(KEY, *made);
    return made;
}

// What the three clients share: the outbox, its uploader, and who and when records are from.
struct AnalyticsCore {
    AnalyticsClientOptions options;
    // Fetched once, when the core is made. Without it records carry an empty id and
    // GetInstallationId answers with nullopt.
    std::optional<std::string> installationId;
    // Made anew with each core, so clients made again after a reset begin a new session.
    std::string session;
    // Has to stay declared before uploader: members are destroyed in reverse order, and the
    // uploader works on this outbox.
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<OutboxUploader> uploader;  // stops before the outbox does

    explicit AnalyticsCore(AnalyticsClientOptions o) : options(std::move(o)) {
        // Post calls the clock without a check, so from here on there must be one.
        if (!options.Clock) options.Clock = [] { return std::chrono::system_clock::now(); };
        installationId = InstallationId();
        // Unlike the installation id, a session id is needed in any case, so a generator steps in
        // when the system's random source fails.
        session = SystemUuid().value_or(UuidGenerator().Next());
        OutboxSettings settings;
        settings.Folder = options.DataFolder;
        outbox = std::make_unique<Outbox>(settings);
        if (!options.CollectorUrl.empty()) {
            UploadSettings upload;
            upload.Url = options.CollectorUrl;
            uploader = std::make_unique<OutboxUploader>(*outbox, upload);
            Log::Info("Analytics: records are uploaded to {}", UrlForLog(options.CollectorUrl));
        } else {
            Log::Info("Analytics: no collector; records stay in {}",
                      options.DataFolder.empty() ? std::string("memory")
                                                 : (options.DataFolder / Outbox::FILE_NAME).string());
        }
    }

    // Analytics and attribution records alike enter the outbox here. The time is that of the call,
    // not of a later upload, cut down to whole milliseconds: 1,999,600 microseconds become 1999.
    void Post(RecordKind kind, std::string_view name, std::vector<RecordParam> params) {
        OutboxRecord r;
        r.TimeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(options.Clock().time_since_epoch()).count();
        r.InstallationId = installationId.value_or("");
        r.Session = session;
        r.Kind = kind;
        r.Name = name;
        r.Params = std::move(params);
        outbox->Add(std::move(r));
    }
};

// Runs `fn` on the main thread at the next frame, unless the client is gone by then.
void Later(const std::shared_ptr<bool>& alive, std::function<void()> fn) {
    // The flag's value is never read; what counts is whether it still exists. The client owns the
    // only lasting shared_ptr to it, so the lock fails once the client is destroyed. Steps that
    // capture a client's this depend on that.
    engine::Tasks::Install();
    engine::Tasks::RunOnMainThread([weak = std::weak_ptr<bool>(alive), fn = std::move(fn)] {
        if (weak.lock()) fn();
    });
}

// The collection switch governs events, user properties and the user id. The dependency check, the
// installation id and crash entries work with it off as well.
class AnalyticsClient final : public IAnalyticsClient {
public:
    explicit AnalyticsClient(std::shared_ptr<AnalyticsCore> core) : _core(std::move(core)) {}

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        if (!done) return;
        DependencyStatus status =
            _core->options.Available ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled;
        Later(_alive, [done = std::move(done), status] { done(status); });
    }

    // Affects later calls only: records already in the outbox stay there.
    void SetCollectionEnabled(bool enabled) override { _collecting = enabled; }

    void LogEvent(std::string_view name, const std::vector<Param>& parameters) override {
        if (!_collecting) return;
        std::vector<RecordParam> params;
        params.reserve(parameters.size());
        for (const auto& p : parameters) params.push_back({p.Key, ToRecordValue(p.Value)});
        // Asking first saves building the JSON when nobody records. This has to come before Post,
        // which takes params away.
        if (engine::automation::Recording())
            engine::automation::Record("analytics", {{"name", name}, {"params", PairsJson(params)}});
        _core->Post(RecordKind::Event, name, std::move(params));
    }

    void SetUserProperty(std::string_view name, std::string_view value) override {
        if (!_collecting) return;
        if (engine::automation::Recording())
            engine::automation::Record("user_property", {{"name", name}, {"value", value}});
        _core->Post(RecordKind::UserProperty, name, {{"value", std::string(value)}});
    }

    void SetUserId(std::string_view id) override {
        if (!_collecting) return;
        if (engine::automation::Recording()) engine::automation::Record("user_id", {{"id", id}});
        _core->Post(RecordKind::UserId, "user_id", {{"user_id", std::string(id)}});
    }

    void GetInstallationId(std::function<void(std::optional<std::string>)> done) override {
        if (!done) return;
        Later(_alive, [done = std::move(done), id = _core->installationId] { done(id); });
    }

    void LogCrash(std::string_view message) override {
        // No crash reporter on the desktop: the log keeps the entry.
        Log::Error("Crash report{}: {}", _crashUserId.empty() ? "" : " (user " + _crashUserId + ")", message);
    }

    void SetCrashUserId(std::string_view id) override { _crashUserId = id; }

private:
    std::shared_ptr<AnalyticsCore> _core;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _collecting = true;
    std::string _crashUserId;
};

// Puts attribution records into the shared outbox; the analytics client's collection switch has no
// say here. Init stores the conversion callback and Start begins reading the file. The callback is
// looked up when the read is done, so it can be set as late as that. SetDebug changes only Init's
// log line, so it has to come before Init.
class AttributionClient final : public IAttributionClient {
public:
    explicit AttributionClient(std::shared_ptr<AnalyticsCore> core) : _core(std::move(core)) {}

    void SetCustomerUserId(std::string_view id) override {
        Send("customer_user_id", {{"customer_user_id", std::string(id)}});
    }

    void SetDebug(bool debug) override { _debug = debug; }

    void Init(std::string_view devKey, std::string_view appId,
              std::function<void(const std::string&)> onConversionData) override {
        // The developer key is the app's credential with the attribution service: never logged.
        (void)devKey;
        _onConversionData = std::move(onConversionData);
        Log::Info("Attribution: set up for app {}{}", appId, _debug ? " (debug)" : "");
    }

    void Start() override {
        // The file is read at most once per client, and a failed read is not tried again.
        if (_started) return;
        _started = true;
        const auto& file = _core->options.ConversionDataFile;
        if (file.empty()) return;
        // The read may outlast the client, so the worker gets only a copy of the path, and the
        // step after it checks this pointer before it touches any member.
        std::weak_ptr<bool> alive = _alive;
        engine::Tasks::Run([file] {
            return ReadConversionData(file);
        }).Then([this, alive, file](engine::Result<std::string>& data) {
            if (!alive.lock()) return;
            if (!data) {
                Log::Error("Attribution: conversion data file {}: {}; ignored", file.string(), data.Error());
                return;
            }
            if (_onConversionData) _onConversionData(data.Value());
        });
    }

    void StartAdRevenue() override {}

    void SendEvent(std::string_view name,
                   const std::vector<std::pair<std::string, std::optional<std::string>>>& values) override {
        std::vector<RecordParam> params;
        params.reserve(values.size());
        // A missing text is sent as monostate and so stays distinct from an empty one: a key with
        // nullopt has no value, a key with "" has an empty text.
        for (const auto& [key, value] : values)
            params.push_back({key, value ? RecordValue(*value) : RecordValue(std::monostate{})});
        Send(name, std::move(params));
    }

    // One call makes two records, of kind Revenue and of kind Attribution. While recording it also
    // makes two automation events, "revenue" here and "attribution" in Send.
    void LogAdRevenue(std::string_view networkName, MediationNetwork mediation, double revenue,
                      std::string_view currencyCode,
                      const std::map<std::string, std::string>& extra) override {
        std::vector<RecordParam> params{{"network", std::string(networkName)},
                                        {"mediation", std::string(MediationName(mediation))},
                                        {"revenue", revenue},
                                        {"currency", std::string(currencyCode)}};
        // A std::map runs in key order, so the extras follow the four fixed parameters sorted by
        // key.
        for (const auto& [key, value] : extra) params.push_back({key, value});
        if (engine::automation::Recording()) {
            Json extras = Json::object();
            for (const auto& [key, value] : extra) extras[key] = value;
            engine::automation::Record("revenue", {{"network", networkName},
                                                   {"mediation", MediationName(mediation)},
                                                   {"revenue", revenue},
                                                   {"currency", currencyCode},
                                                   {"extra", std::move(extras)}});
        }
        // Ad revenue counts for analytics and for attribution alike.
        _core->Post(RecordKind::Revenue, "ad_revenue", params);
        // Only this last use may move params; the Post before it has to work on a copy.
        Send("ad_revenue", std::move(params));
    }

private:
    // The common end of the attribution calls. The automation event is written first, because Post
    // then takes params.
    void Send(std::string_view name, std::vector<RecordParam> params) {
        if (engine::automation::Recording())
            engine::automation::Record("attribution", {{"name", name}, {"values", PairsJson(params)}});
        _core->Post(RecordKind::Attribution, name, std::move(params));
    }

    std::shared_ptr<AnalyticsCore> _core;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::function<void(const std::string&)> _onConversionData;
    bool _debug = false;
    bool _started = false;
};

// The desktop has no social platform: it is there at once, offline, and nobody can log in.
class SocialClient final : public ISocialClient {
public:
    // Turns true when the step queued by Init has run, not as soon as Init returns.
    bool IsInitialized() const override { return _initialized; }

    void Init(std::function<void()> done, std::function<void(bool)> onHideGame) override {
        (void)onHideGame;  // nothing ever covers the game here
        // Capturing this is sound only because Later checks _alive first. A second Init logs
        // nothing new but still calls its done.
        Later(_alive, [this, done = std::move(done)] {
            if (!_initialized) Log::Info("Social: offline on this platform, without login");
            // Set before done runs, so that done already finds the client initialized.
            _initialized = true;
            if (done) done();
        });
    }

    void ActivateApp() override { Log::Info("Social: app activated (offline)"); }
    bool IsLoggedIn() const override { return false; }
    std::string AccessToken() const override { return {}; }

    void LogIn(const std::vector<std::string>& permissions,
               std::function<void(LoginResult, const std::string&)> done) override {
        (void)permissions;
        // The step needs nothing from the client but is still tied to it: if the client is
        // destroyed first, the caller gets no answer.
        Later(_alive, [done = std::move(done)] {
            Log::Info("Social: no login on this platform; the login ends as cancelled");
            if (done) done(LoginResult::Cancelled, std::string());
        });
    }

    void LogOut() override {}

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _initialized = false;
};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    // Without a default case a compiler can point out a status that has no name. A value outside
    // the enum reads as UnavailableOther.
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

AnalyticsClientSet MakeAnalyticsClients(AnalyticsClientOptions options) {
    // Both clients hold the core, so the outbox lives until the last of them is destroyed, even if
    // the set is split up and only one client is kept.
    auto core = std::make_shared<AnalyticsCore>(std::move(options));
    AnalyticsClientSet set;
    set.Analytics = std::make_unique<AnalyticsClient>(core);
    set.Attribution = std::make_unique<AttributionClient>(core);
    set.Social = std::make_unique<SocialClient>();
    // Holding the core weakly, a kept copy of Stats does not keep the outbox alive; with both
    // clients gone it returns empty figures.
    set.Stats = [weak = std::weak_ptr<AnalyticsCore>(core)] {
        auto c = weak.lock();
        return c ? c->outbox->Stats() : OutboxStats{};
    };
    return set;
}

}  // namespace Korvex::Clients
