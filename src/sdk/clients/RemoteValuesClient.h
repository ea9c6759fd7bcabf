#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Korvex::Clients {

// The remote-values platform client: holds defaults, fetches a published document (a flat JSON
// object of key -> text, number, flag or JSON text), keeps fetched and activated values apart and
// answers reads. The SDK's remote configuration sits on top of it; a mobile build can put the
// vendor's SDK behind the same interface. Main thread only, except where noted.

// Where a value came from, as the vendor clients report it.
enum class ValueSource { Static, Default, Remote };

// One value as the client holds it. Numbers and flags keep their published JSON text; a JSON
// object or array value is held as its compact JSON text.
struct RemoteValue {
    std::string Text;
    ValueSource Source = ValueSource::Static;

    // Typed reads; nullopt when the text is not of that type (so the caller can fall back and log).
    std::optional<std::int64_t> AsInt() const;
    std::optional<double> AsDouble() const;
    std::optional<bool> AsBool() const;  // "true"/"false" (any case), "1"/"0"
};

using DefaultValue = std::variant<std::string, std::int64_t, double, bool>;
using Defaults = std::map<std::string, DefaultValue>;

// The client's last fetch status, as the platform clients report it.
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Error, Throttled };

struct FetchInfo {
    // Pending until the first fetch has ended; then how the last one ended.
    LastFetchStatus Status = LastFetchStatus::Pending;
    FetchFailureReason Reason = FetchFailureReason::Unknown;
    // When Reason is Throttled: fetches are refused until this wall-clock time.
    std::chrono::system_clock::time_point ThrottledEndTime{};
    // Wall-clock time of the last successful fetch (epoch when none).
    std::chrono::system_clock::time_point FetchTime{};
    // One human-readable line for the log ("HTTP 500", "document is not a JSON object", ...).
    std::string Detail;
};

// How one fetch task ended, as the controller sees its task: completed (whatever the fetch status
// says), faulted (the fetch failed) or cancelled.
enum class FetchOutcome { Completed, Faulted, Cancelled };

class IRemoteValuesClient {
public:
    virtual ~IRemoteValuesClient() = default;

    // Replaces the defaults.
    virtual void SetDefaults(const Defaults& defaults) = 0;
    // Starts a fetch; `done` runs on the main thread when it ends, never inside this call, and not
    // at all once the client has been destroyed.
    // A zero cache expiration always fetches; otherwise a fetch younger than it is reused.
    virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) = 0;
    // Makes the last fetched document the active one. False when there was nothing new to activate.
    virtual bool Activate() = 0;

    // The active value of `key`, else its default, else an empty static value.
    virtual RemoteValue GetValue(const std::string& key) const = 0;
    // Every key of the active document, in document order.
    virtual std::vector<std::string> ActiveKeys() const = 0;
    virtual FetchInfo Info() const = 0;
};

// Where the published document comes from: an http:// or https:// URL, or a file path.
struct RemoteValuesSource {
    std::string Location;
    std::chrono::milliseconds ConnectTimeout{5000};
    std::chrono::milliseconds TotalTimeout{10000};
};

// The wall clock the client reads (throttling ends, fetch times); automation moves it with `advance`.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

std::unique_ptr<IRemoteValuesClient> MakeRemoteValuesClient(RemoteValuesSource source, WallClock clock = {});

}  // namespace Korvex::Clients
