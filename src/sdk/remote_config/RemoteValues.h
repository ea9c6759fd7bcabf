#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/clients/RemoteValuesClient.h"

// The process's remote-values client, shared by the SDK's remote configuration and the game's
// own parameter set, so there is one remote read path. Main thread only.
namespace RemoteValues {

using Korvex::Clients::Defaults;
using Korvex::Clients::FetchOutcome;
using Korvex::Clients::IRemoteValuesClient;
using Korvex::Clients::RemoteValue;

// The document a normal start fetches, and the registered defaults (asset names).
inline constexpr const char* SHIPPED_RESOURCE = "data/remote_config";
inline constexpr const char* DEFAULTS_RESOURCE = "data/remote_defaults";

// Where the client fetches from: an http(s) URL or a file (the --remote-config option). Without
// one it fetches the shipped document. Takes effect when the client is next made.
void UseSource(std::string location);
const std::string& Source();
// Puts a client in place of the one made from the source (tests, benchmarks).
void UseClient(std::unique_ptr<IRemoteValuesClient> client);

// The client, made on first use. World::Reset drops it (and whatever it was doing) and forgets
// the source: Reset().
IRemoteValuesClient& Client();
void Reset();

// Defaults come from more than one owner (the SDK's list, the game's parameters); the client holds
// them all, and an owner's later call replaces only its own.
void SetDefaults(std::string_view owner, const Defaults& defaults);

// One fetch at a time: a fetch asked for while one runs starts when it ends. `done` runs on the
// main thread, never inside this call.
void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done);

// The wall clock as it stood at the start of the current frame, readable from any thread: clients
// that stamp or schedule on workers read it instead of the game's clock, which moves on the main
// thread.
Korvex::Clients::WallClock FrameWallClock();

// A clock reading as local "YYYY-MM-DD HH:MM:SS", for the log.
std::string FormatTime(std::chrono::system_clock::time_point t);

// A typed read of a value: `typed` as it is, or, when the text is not of that type, nothing and one
// error line naming the key (once per key and activation).
template <class T>
std::optional<T> Typed(std::string_view key, const RemoteValue& value, std::optional<T> typed,
                       const char* what);
void ReportWrongType(std::string_view key, const RemoteValue& value, const char* what);
// After an activation the values are new: a wrong type is reported again.
void ForgetReports();

}  // namespace RemoteValues

template <class T>
std::optional<T> RemoteValues::Typed(std::string_view key, const RemoteValue& value, std::optional<T> typed,
                                     const char* what) {
    if (!typed) ReportWrongType(key, value, what);
    return typed;
}
