/*
 * Fetches a document of keys and values over HTTP or from a file and serves its values ahead of
 * local defaults. A worker loads and parses the source into a result without touching the client's
 * state; the continuation then applies that result, updates the fetch status and calls back. A
 * fetched document changes no value until it is activated, so callers fetch, wait for the
 * callback, then activate. Callbacks hold the state only weakly, so a fetch that outlives the
 * client is dropped.
 */
#include "sdk/clients/RemoteValuesClient.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/Http.h"
#include "sdk/clients/RemoteDocument.h"
#include "sdk/clients/Url.h"

namespace Korvex::Clients {

namespace {

using engine::Log;
using std::chrono::seconds;
using TimePoint = std::chrono::system_clock::time_point;

// A 429 without a readable Retry-After still asks us to wait; a minute is the usual meaning.
constexpr seconds DEFAULT_THROTTLE{60};
// No answer locks the game out of its configuration for longer than a day.
constexpr seconds LONGEST_THROTTLE{24 * 60 * 60};

// How one fetch ended on its worker. The main thread turns it into the fetch status.
struct FetchResult {
    enum class Kind { Document, NotModified, Throttled, Failed };
    // Starts as failed, so a result counts as a document only where a path says so explicitly.
    Kind Outcome = Kind::Failed;
    std::shared_ptr<const RemoteDocument> Document;
    std::string ETag;
    seconds Throttle{0};
    std::string Detail;
};

FetchResult Failed(std::string detail) {
    FetchResult r;
    r.Detail = std::move(detail);
    return r;
}

// Shared by HTTP and file sources, so both get the same parsing and limits. The document becomes
// const behind a shared pointer because the fetched and the active slot may later hold the same
// one.
FetchResult FromText(std::string_view text, std::string etag) {
    auto parsed = ParseRemoteDocument(text);
    if (!parsed) return Failed(parsed.Error());
    FetchResult r;
    r.Outcome = FetchResult::Kind::Document;
    r.Document = std::make_shared<const RemoteDocument>(std::move(parsed).Value());
    r.ETag = std::move(etag);
    return r;
}

FetchResult FetchHttp(const RemoteValuesSource& source, const std::string& etag) {
    HttpHeaders headers{{"Accept", "application/json"}};
    if (!etag.empty()) headers.push_back({"If-None-Match", etag});
    HttpOptions options;
    options.ConnectTimeout = source.ConnectTimeout;
    options.TotalTimeout = source.TotalTimeout;
    options.MaxBodyBytes = MAX_DOCUMENT_BYTES;
    HttpResponse r = HttpGet(source.Location, headers, options);
    switch (r.Failure) {
        case HttpFailure::None:
            break;
        case HttpFailure::TooLarge:
            return Failed(fmt::format("the document is larger than {} bytes", MAX_DOCUMENT_BYTES));
        case HttpFailure::Timeout:
            return Failed(fmt::format("no whole answer within the time-out ({})", r.Error));
        case HttpFailure::Truncated:
            return Failed(fmt::format("the answer was cut short ({})", r.Error));
        case HttpFailure::Connect:
            return Failed(fmt::format("could not reach the server ({})", r.Error));
        default:
            return Failed(r.Error);
    }
    if (r.Status == 304) {
        // Without a tag no If-None-Match was sent, so there is no held document this 304 could
        // refer to.
        if (etag.empty()) return Failed("HTTP 304 for a document never fetched");
        FetchResult same;
        same.Outcome = FetchResult::Kind::NotModified;
        return same;
    }
    if (r.Status == 429) {
        FetchResult throttled;
        throttled.Outcome = FetchResult::Kind::Throttled;
        // A missing or unreadable Retry-After gives 60 s, and one of 172800 s is cut to 86400 s.
        throttled.Throttle =
            std::clamp(r.RetryAfter().value_or(DEFAULT_THROTTLE), seconds(0), LONGEST_THROTTLE);
        return throttled;
    }
    if (!r.IsSuccess()) return Failed(fmt::format("HTTP {}", r.Status));
    return FromText(r.Body, r.Header("ETag").value_or(""));
}

FetchResult FetchFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return Failed(fmt::format("no file {}", path.string()));
    // A FIFO or a device would block the worker or never end.
    if (!std::filesystem::is_regular_file(status)) return Failed(fmt::format("{} is no file", path.string()));
    // Checked before reading, so an oversized file is not loaded into memory. If the size cannot
    // be had, the read goes ahead and the parser applies the same limit.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > MAX_DOCUMENT_BYTES)
        return Failed(fmt::format("the document is larger than {} bytes", MAX_DOCUMENT_BYTES));
    auto text = engine::ReadFile(path);
    if (!text) return Failed(text.Error());
    // The empty tag means a file is read and parsed in full on each fetch.
    return FromText(text.Value(), "");
}

// Runs on a worker.
FetchResult FetchFrom(const RemoteValuesSource& source, const std::string& etag) {
    const std::string& where = source.Location;
    if (where.empty()) return Failed("no source configured");
    if (IsHttpUrl(where)) return FetchHttp(source, etag);
    auto scheme = UrlScheme(where);
    // Text without a scheme is taken as a plain path; any scheme left other than file is refused
    // below.
    if (!scheme) return FetchFile(where);
    if (*scheme != "file") return Failed(fmt::format("{}:// is not a supported source", *scheme));
    auto path = FileUrlPath(where);
    if (!path) return Failed("a file:// URL that names no local file");
    return FetchFile(*path);
}

// Gives a default the same text form as a published value, so the typed reads work on both: the
// flag true becomes "true", the integer 30 becomes "30". Each type has its own exact overload,
// which keeps a flag from converting to a number.
std::string DefaultText(const DefaultValue& value) {
    struct {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return fmt::format("{}", i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    } text;
    return std::visit(text, value);
}

std::string UtcText(TimePoint at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    // gmtime_r fills the caller's own tm, where std::gmtime would share a static one between
    // threads.
    gmtime_r(&t, &tm);
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", tm);
}

std::string ForLog(const std::string& location) {
    return IsHttpUrl(location) ? UrlForLog(location) : location;
}

class RemoteValuesClient final : public IRemoteValuesClient {
public:
    RemoteValuesClient(RemoteValuesSource source, WallClock clock) : _state(std::make_shared<State>()) {
        _state->source = std::move(source);
        _state->clock = clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); });
    }

    // Replaces the whole set: a key missing from the new defaults is gone, not kept from the
    // earlier call.
    void SetDefaults(const Defaults& defaults) override {
        _state->defaults.clear();
        for (const auto& [key, value] : defaults) _state->defaults.emplace(key, DefaultText(value));
    }

    // Tries three ways in order: refuse while throttled, answer from the held document while it is
    // fresh, else start a worker. The throttle check comes first, so even a fresh document reports
    // a fault during the window.
    void Fetch(seconds cacheExpiration, std::function<void(FetchOutcome)> done) override {
        State& s = *_state;
        TimePoint now = s.clock();
        if (s.info.Reason == FetchFailureReason::Throttled && now < s.info.ThrottledEndTime) {
            // The server asked for quiet: no request until the window ends.
            s.info.Status = LastFetchStatus::Failure;
            Log::Info("Remote values: not fetching, throttled until {}", UtcText(s.info.ThrottledEndTime));
            Finish(std::move(done), FetchOutcome::Faulted);
            return;
        }
        // With an expiration of 3600 s and a fetch at 12:00:00, a call at 12:59:59 completes
        // without a request and one at 13:00:00 starts one. An expiration of zero skips the held
        // document.
        if (cacheExpiration > seconds(0) && s.fetched && now < s.info.FetchTime + cacheExpiration) {
            s.info.Status = LastFetchStatus::Success;
            s.info.Reason = FetchFailureReason::Unknown;
            Finish(std::move(done), FetchOutcome::Completed);
            return;
        }
        std::weak_ptr<State> weak = _state;
        // The worker gets its own copies of the source and tag, so it needs no lock and does not
        // depend on the client staying alive.
        engine::Tasks::Run([source = s.source, etag = s.etag] {
            return FetchFrom(source, etag);
        }).Then([weak, done = std::move(done)](FetchResult& result) {
            auto state = weak.lock();
            if (!state) return;  // the client is gone, and with it whoever asked
            // Applied before the callback, so `done` already sees the new status and can activate
            // the document. The local shared pointer keeps the state alive even if `done` destroys
            // the client.
            FetchOutcome outcome = state->Apply(result);
            if (done) done(outcome);
        });
    }

    bool Activate() override {
        State& s = *_state;
        // Compares pointers, not contents: after a 304 the same document is held and this returns
        // false, while a new download counts as a change even if its text is equal.
        if (!s.fetched || s.fetched == s.active) return false;
        s.active = s.fetched;
        return true;
    }

    // Looks in the active document, then the defaults, and otherwise returns a default-constructed
    // value. A document that is fetched but not yet activated is not consulted.
    RemoteValue GetValue(const std::string& key) const override {
        const State& s = *_state;
        if (s.active)
            if (const std::string* text = s.active->Find(key)) return {*text, ValueSource::Remote};
        if (auto it = s.defaults.find(key); it != s.defaults.end()) return {it->second, ValueSource::Default};
        return {};
    }

    // Keys in document order; those that exist only as defaults are left out, and before the first
    // activation the list is empty.
    std::vector<std::string> ActiveKeys() const override {
        return _state->active ? _state->active->Keys() : std::vector<std::string>{};
    }

    FetchInfo Info() const override { return _state->info; }

private:
    struct State {
        RemoteValuesSource source;
        WallClock clock;
        std::unordered_map<std::string, std::string> defaults;
        // Fetched and active documents are kept apart until Activate() swaps them.
        std::shared_ptr<const RemoteDocument> fetched;
        std::shared_ptr<const RemoteDocument> active;
        // Belongs to `fetched`, not to `active`, since it is what the next request is compared
        // against.
        std::string etag;
        FetchInfo info;

        FetchOutcome Apply(FetchResult& r) {
            TimePoint now = clock();
            std::string where = ForLog(source.Location);
            // Keeps the rule that a successful fetch always leaves a document held.
            if (r.Outcome == FetchResult::Kind::NotModified && !fetched)
                r = Failed("HTTP 304 for a document no longer held");
            switch (r.Outcome) {
                case FetchResult::Kind::Document:
                    fetched = std::move(r.Document);
                    // Replaced even when empty, so an old tag is never sent for a newer document.
                    etag = std::move(r.ETag);
                    Succeeded(now);
                    Log::Info("Remote values: fetched {} keys from {}", fetched->Size(), where);
                    return FetchOutcome::Completed;
                case FetchResult::Kind::NotModified:
                    // The held document and its tag stay; only the fetch time moves, which
                    // restarts the cache period.
                    Succeeded(now);
                    Log::Info("Remote values: {} is unchanged", where);
                    return FetchOutcome::Completed;
                case FetchResult::Kind::Throttled:
                    info.Status = LastFetchStatus::Failure;
                    info.Reason = FetchFailureReason::Throttled;
                    // Fetch() refuses requests until this moment, measured by the same clock. The
                    // fetched document and its fetch time are left alone, here and on other
                    // failures.
                    info.ThrottledEndTime = now + r.Throttle;
                    info.Detail = fmt::format("HTTP 429: throttled for {} s, until {}", r.Throttle.count(),
                                              UtcText(info.ThrottledEndTime));
                    break;
                case FetchResult::Kind::Failed:
                    info.Status = LastFetchStatus::Failure;
                    info.Reason = FetchFailureReason::Error;
                    info.ThrottledEndTime = {};
                    info.Detail = std::move(r.Detail);
                    break;
            }
            Log::Error("Remote values: fetch from {} failed: {}", where, info.Detail);
            return FetchOutcome::Faulted;
        }

        void Succeeded(TimePoint now) {
            info.Status = LastFetchStatus::Success;
            info.Reason = FetchFailureReason::Unknown;
            info.ThrottledEndTime = {};
            info.FetchTime = now;
            info.Detail.clear();
        }
    };

    // Ends a fetch that needs no worker: still on a later frame, never inside Fetch().
    void Finish(std::function<void(FetchOutcome)> done, FetchOutcome outcome) {
        // Without a callback there is nothing to deliver; the status was already set by Fetch().
        if (!done) return;
        engine::Tasks::Install();
        std::weak_ptr<State> weak = _state;
        engine::Tasks::RunOnMainThread([weak, done = std::move(done), outcome] {
            // If the client is destroyed before that frame, the callback is dropped.
            if (weak.lock()) done(outcome);
        });
    }

    std::shared_ptr<State> _state;
};

}  // namespace

// An empty clock means the system clock; passing one lets a caller control the cache and throttle
// times.
std::unique_ptr<IRemoteValuesClient> MakeRemoteValuesClient(RemoteValuesSource source, WallClock clock) {
    return std::make_unique<RemoteValuesClient>(std::move(source), std::move(clock));
}

}  // namespace Korvex::Clients
