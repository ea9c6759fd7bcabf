/*
 * Keeps a table of named command handlers, an optional log of events, and the checks handlers can
 * use on their arguments. Handlers are only stored and looked up here; calling them is up to
 * whoever uses Find. The argument checks report a bad member by throwing CommandError with a
 * message that names it.
 */
#include "engine/automation/Commands.h"

#include <cmath>
#include <map>

#include <fmt/format.h>

namespace engine::automation {
namespace {

// Created on first use, so Register also works from static initialisers in other source files.
std::map<std::string, Handler, std::less<>>& Handlers() {
    static std::map<std::string, Handler, std::less<>> handlers;
    return handlers;
}
bool g_recording = false;
Json& Events() {
    static Json events = Json::array();
    return events;
}

}  // namespace

void Register(const std::string& name, Handler handler) {
    // A second registration under the same name replaces the first.
    Handlers()[name] = std::move(handler);
}

// The pointer refers to the map's own entry and stays valid while other names are added.
const Handler* Find(std::string_view name) {
    auto it = Handlers().find(name);
    return it == Handlers().end() ? nullptr : &it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [name, _] : Handlers()) out.push_back(name);
    return out;
}

// Switching off discards events not yet taken; switching on keeps what is there.
void SetRecording(bool on) {
    g_recording = on;
    if (!on) Events() = Json::array();
}
bool Recording() {
    return g_recording;
}

void Record(std::string_view kind, Json data) {
    if (!g_recording) return;
    Json e = Json::object();
    e["kind"] = kind;
    // A bare value gets a member of its own: 5 is stored as "value": 5 beside the kind.
    if (!data.is_object()) data = Json{{"value", std::move(data)}};
    for (auto& [k, v] : data.items()) e[k] = v;
    Events().push_back(std::move(e));
}

Json TakeEvents() {
    Json out = std::move(Events());
    // A moved-from value is not an empty array, so one is put back for the next Record or
    // TakeEvents.
    Events() = Json::array();
    return out;
}

double NumberArg(const Json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end()) throw CommandError(std::string("missing member \"") + name + "\"");
    if (!it->is_number()) throw CommandError(std::string("member \"") + name + "\" must be a number");
    return it->get<double>();
}

namespace {

[[noreturn]] void OutOfRange(const Json& value, const char* name, const std::string& range) {
    throw CommandError(std::string("member \"") + name + "\" must be " + range + ", not " + value.dump());
}

std::string Range(const char* kind, double min, double max) {
    return fmt::format("{} from {} to {}", kind, min, max);
}

}  // namespace

double NumberArg(const Json& command, const char* name, double min, double max) {
    double v = NumberArg(command, name);
    // Both limits are allowed, and the negated form also rejects NaN.
    if (!(v >= min && v <= max)) OutOfRange(command[name], name, Range("a number", min, max));
    return v;
}

int IntArg(const Json& command, const char* name, int min, int max) {
    // As a double every int is exact, and anything that is not one fails the checks.
    double v = NumberArg(command, name);
    // 3.0 passes as 3 while 2.5 fails. The range is checked before the cast, since converting a
    // double outside int's range is undefined.
    if (std::floor(v) != v || !(v >= min && v <= max))
        OutOfRange(command[name], name, Range("a whole number", min, max));
    return static_cast<int>(v);
}

bool BoolArg(const Json& command, const char* name) {
    auto it = command.find(name);
    // Strict about type: 0 and 1 are refused, and a missing member gets the same message as a
    // wrong one.
    if (it == command.end() || !it->is_boolean())
        throw CommandError(std::string("member \"") + name + "\" must be true or false");
    return it->get<bool>();
}

std::string StringArg(const Json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end()) throw CommandError(std::string("missing member \"") + name + "\"");
    if (!it->is_string()) throw CommandError(std::string("member \"") + name + "\" must be a string");
    return it->get<std::string>();
}

}  // namespace engine::automation
