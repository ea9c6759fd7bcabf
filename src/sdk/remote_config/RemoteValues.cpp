/*
 * Owns the process-wide remote values client and the state around it: source, defaults by owner,
 * fetch queue and the keys already reported. The client is built on first use, and fetches run
 * through it one at a time, each completion starting the next. A generation number ties a running
 * fetch to the client that began it. The client's clock reads a time stamped on the main thread.
 */
#include "sdk/remote_config/RemoteValues.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <set>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/DateSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "sdk/kernel/SdkReset.h"

namespace RemoteValues {
namespace {

struct PendingFetch {
    std::chrono::seconds expiration;
    std::function<void(FetchOutcome)> done;
};

struct RemoteValuesState {
    std::string source;
    std::unique_ptr<IRemoteValuesClient> client;
    std::map<std::string, Defaults, std::less<>> defaults;
    std::deque<PendingFetch> queue;
    bool fetching = false;
    // Bumped by World::Reset, so a fetch of a dropped client finishes into nothing.
    unsigned generation = 0;
    std::set<std::string, std::less<>> reported;
};

RemoteValuesState& TheRemoteValues() {
    static RemoteValuesState s;
    InstallSdkReset();
    return s;
}

Korvex::Clients::RemoteValuesSource MakeSource() {
    Korvex::Clients::RemoteValuesSource source;
    if (!TheRemoteValues().source.empty()) {
        source.Location = TheRemoteValues().source;
    } else if (auto path = engine::Resources::TextPath(SHIPPED_RESOURCE)) {
        source.Location = path.Value().string();
    } else {
        engine::Log::Error("Remote configuration: {}", path.Error());
    }
    return source;
}

void StartNext() {
    RemoteValuesState& s = TheRemoteValues();
    if (s.fetching || s.queue.empty()) return;
    PendingFetch next = std::move(s.queue.front());
    s.queue.pop_front();
    // Set before the call, since a client that completes at once clears the flag inside Fetch, and
    // setting it afterwards would block the queue.
    s.fetching = true;
    unsigned generation = s.generation;
    Client().Fetch(next.expiration, [generation, done = std::move(next.done)](FetchOutcome outcome) {
        if (TheRemoteValues().generation != generation) return;
        // Cleared before the callback, so that a Fetch made from within it can start right away;
        // the StartNext below then finds the flag set and returns.
        TheRemoteValues().fetching = false;
        if (done) done(outcome);
        StartNext();
    });
}

}  // namespace

void Reset() {
    RemoteValuesState& s = TheRemoteValues();
    s.source.clear();
    s.client.reset();
    s.defaults.clear();
    s.queue.clear();
    s.fetching = false;
    s.reported.clear();
    ++s.generation;
}

void UseSource(std::string location) {
    // Takes effect when the next client is built; an existing client keeps its source.
    TheRemoteValues().source = std::move(location);
}

const std::string& Source() {
    return TheRemoteValues().source;
}

void UseClient(std::unique_ptr<IRemoteValuesClient> client) {
    RemoteValuesState& s = TheRemoteValues();
    s.client = std::move(client);
    s.queue.clear();
    s.fetching = false;
    // Makes a completion from the replaced client return early, without touching the new queue or
    // flag.
    ++s.generation;
}

namespace {

// The game's clock moves on the main thread; readers elsewhere take a copy stamped at the start of
// every frame.
std::atomic<std::int64_t> g_wallNow{0};

void StampWallClock() {
    g_wallNow = engine::DateSource::WallNow().time_since_epoch().count();
}

}  // namespace

Korvex::Clients::WallClock FrameWallClock() {
    static const bool installed = [] {
        engine::World::Get().AddSystem(engine::World::Phase::BeforeUpdate, StampWallClock);
        return true;
    }();
    (void)installed;
    // Stamps once now, so the clock does not read as the epoch before the first frame.
    StampWallClock();
    return [] {
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(g_wallNow.load()));
    };
}

IRemoteValuesClient& Client() {
    RemoteValuesState& s = TheRemoteValues();
    if (!s.client) s.client = Korvex::Clients::MakeRemoteValuesClient(MakeSource(), FrameWallClock());
    return *s.client;
}

void SetDefaults(std::string_view owner, const Defaults& defaults) {
    RemoteValuesState& s = TheRemoteValues();
    s.defaults[std::string(owner)] = defaults;
    Defaults all;
    // Owners are visited in name order and later ones overwrite: if "a" and "b" both set a key,
    // the value from "b" is used.
    for (const auto& [_, own] : s.defaults)
        for (const auto& [key, value] : own) all.insert_or_assign(key, value);
    Client().SetDefaults(all);
}

void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) {
    TheRemoteValues().queue.push_back({cacheExpiration, std::move(done)});
    StartNext();
}

std::string FormatTime(std::chrono::system_clock::time_point t) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", local);
}

void ReportWrongType(std::string_view key, const RemoteValue& value, const char* what) {
    // Reports once per key, even if its value changes, until ForgetReports or Reset empties the
    // set.
    if (!TheRemoteValues().reported.emplace(key).second) return;
    engine::Log::Error("Remote config \"{}\": \"{}\" is not {}; the default is used", key, value.Text, what);
}

void ForgetReports() {
    TheRemoteValues().reported.clear();
}

}  // namespace RemoteValues
