#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::automation {

using Json = nlohmann::ordered_json;

// Thrown by a handler to give an error reply ({"ok":false,"error":...}); the driver carries on.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A handler takes the whole command object and returns the members of its reply (without "ok").
using Handler = std::function<Json(const Json& command)>;

// Commands of the automation driver by name. Engine, game and app each register their own.
void Register(const std::string& name, Handler handler);
const Handler* Find(std::string_view name);
std::vector<std::string> Names();

// Everything worth seeing since the last "events" call: log lines, sounds, popups, game events.
// Recording is off (and costs nothing) unless the driver switches it on.
void SetRecording(bool on);
bool Recording();
void Record(std::string_view kind, Json data = Json::object());
Json TakeEvents();

// Reads a member with a clear error when it is missing or of the wrong type.
double NumberArg(const Json& command, const char* name);
std::string StringArg(const Json& command, const char* name);
// true or false, nothing else (no 0 or 1).
bool BoolArg(const Json& command, const char* name);
// The same with a range, checked before any conversion: a number outside [min, max] (or, for
// IntArg, one that is not whole) is an error naming the member and the range.
double NumberArg(const Json& command, const char* name, double min, double max);
int IntArg(const Json& command, const char* name, int min, int max);

}  // namespace engine::automation
