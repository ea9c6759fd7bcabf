#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Korvex::Clients {

// The analytics, attribution and social platform clients the SDK's fronts talk to. On the desktop
// they are local-first: every call becomes a record in a durable outbox in the data folder and,
// when a collector is configured, is uploaded in batches. A mobile build can put the vendors' SDKs
// behind the same interfaces. Main thread only; callbacks run on the main thread, never inside the
// call that asked for them.

// One event parameter as the analytics service takes it: a text, a 64-bit integer or a double.
using ParamValue = std::variant<std::string, std::int64_t, double>;
struct Param {
    std::string Key;
    ParamValue Value;
};

// The platform's answer to "can the analytics service run here".
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<Param>& parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    // The installation id (a random UUID made on first start and kept); nullopt when it failed.
    virtual void GetInstallationId(std::function<void(std::optional<std::string>)> done) = 0;

    // Crash reporter.
    virtual void LogCrash(std::string_view message) = 0;
    virtual void SetCrashUserId(std::string_view id) = 0;
};

// The attribution client's mediation network types for ad revenue.
enum class MediationNetwork { ApplovinMax, GoogleAdMob, IronSource };

class IAttributionClient {
public:
    virtual ~IAttributionClient() = default;

    virtual void SetCustomerUserId(std::string_view id) = 0;
    virtual void SetDebug(bool debug) = 0;
    // `onConversionData` receives the first conversion data as JSON object text, if the platform has any.
    virtual void Init(std::string_view devKey, std::string_view appId,
                      std::function<void(const std::string&)> onConversionData) = 0;
    virtual void Start() = 0;
    virtual void StartAdRevenue() = 0;
    // Values: an entry made from a number or a flag has no text (nullopt).
    virtual void SendEvent(std::string_view name,
                           const std::vector<std::pair<std::string, std::optional<std::string>>>& values) = 0;
    virtual void LogAdRevenue(std::string_view networkName, MediationNetwork mediation, double revenue,
                              std::string_view currencyCode,
                              const std::map<std::string, std::string>& extra) = 0;
};

enum class LoginResult { Completed, Cancelled, Failed };

class ISocialClient {
public:
    virtual ~ISocialClient() = default;

    virtual bool IsInitialized() const = 0;
    // `done` runs when initialisation ends; `onHideGame(true)` while the client covers the game.
    virtual void Init(std::function<void()> done, std::function<void(bool)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    // The current login token, empty when logged out. Never log it.
    virtual std::string AccessToken() const = 0;
    virtual void LogIn(const std::vector<std::string>& permissions,
                       std::function<void(LoginResult, const std::string& token)> done) = 0;
    virtual void LogOut() = 0;
};

// How the desktop clients are made. The client builder may add settings here.
struct AnalyticsClientOptions {
    // The outbox ("analytics.outbox.jsonl" or similar) lives here; empty keeps it in memory (tests).
    std::filesystem::path DataFolder;
    // --analytics-url: records are uploaded in batches; empty: nothing leaves the machine.
    std::string CollectorUrl;
    // --analytics off answers the dependency check as unavailable.
    bool Available = true;
    // --attribution-conversion FILE: the first conversion data the attribution client reports.
    std::filesystem::path ConversionDataFile;
    // The wall clock records are stamped with (automation moves it with `advance`).
    std::function<std::chrono::system_clock::time_point()> Clock;
};

// What the outbox holds and has done, for diagnostics and the automation driver.
struct OutboxStats {
    // Records not yet uploaded (all of them without a collector); those left by earlier runs count
    // once the outbox has read its file, a moment after the start.
    std::int64_t Pending = 0;
    std::int64_t Uploaded = 0;  // records a collector accepted this run
    std::int64_t Dropped = 0;   // oldest records dropped because the outbox hit its cap
    // Read back on start and skipped: a last line a kill cut short, and lines that were no record.
    std::int64_t TornLines = 0;
    std::int64_t BadLines = 0;
};

struct AnalyticsClientSet {
    std::unique_ptr<IAnalyticsClient> Analytics;
    std::unique_ptr<IAttributionClient> Attribution;
    std::unique_ptr<ISocialClient> Social;
    std::function<OutboxStats()> Stats;
};

AnalyticsClientSet MakeAnalyticsClients(AnalyticsClientOptions options);

}  // namespace Korvex::Clients
