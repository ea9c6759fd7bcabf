/*
 * Answers typed reads of configuration by trying the fetched remote value, then the registered
 * default, then a fixed fallback. Each public getter is one call to Read, which receives the
 * conversion, the default lookup and the default's reader as small functions, so the order of
 * sources is written in one place. The lookups go through Defaults, which picks the controller's
 * lists or the shipped ones at each call.
 */
#include "sdk/remote_config/RemoteConfigHelper.h"

#include <optional>

#include "sdk/analytics/FireBaseController.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteValues.h"

namespace {

// The remote value when this run's fetch is in and the key has one.
std::optional<RemoteValues::RemoteValue> Fetched(std::string_view key) {
    if (SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetched) return std::nullopt;
    auto value = RemoteValues::Client().GetValue(std::string(key));
    // An empty remote text is treated the same as a missing key, so a string cannot be remotely
    // set to empty.
    if (value.Text.empty()) return std::nullopt;
    return value;
}

// The lookup is passed as a function and runs only when no usable remote value was found, so a key
// served remotely logs no missing default. A value that fails its conversion drops through to the
// default.
template <class T, class Typed, class Find, class FromDefault>
T Read(std::string_view key, Typed typed, const char* what, Find find, FromDefault fromDefault, T fallback) {
    if (auto value = Fetched(key))
        if (auto v = RemoteValues::Typed(key, *value, typed(*value), what)) return static_cast<T>(*v);
    if (const BaseRemoteConfigDefault* d = find()) return fromDefault(*d);
    return fallback;
}

auto ByKey(RemoteConfigKey key, bool log) {
    return [key, log] { return RemoteConfigHelper::Defaults().GetDefault(key, log); };
}
auto ByText(std::string_view key) {
    return [key] { return RemoteConfigHelper::Defaults().GetDefault(key); };
}

// The optional is filled even for odd text, so a string read has no conversion that can fail.
auto AsText = [](const RemoteValues::RemoteValue& v) { return std::optional<std::string>(v.Text); };
auto AsInt = [](const RemoteValues::RemoteValue& v) { return v.AsInt(); };
auto AsDouble = [](const RemoteValues::RemoteValue& v) { return v.AsDouble(); };
auto AsBool = [](const RemoteValues::RemoteValue& v) { return v.AsBool(); };
auto DefaultText = [](const BaseRemoteConfigDefault& d) { return d.GetDefaultString(true); };
auto DefaultInt = [](const BaseRemoteConfigDefault& d) {
    return static_cast<std::int64_t>(d.GetDefaultInt(true));
};
// Defaults are stored as float and widened here: a default of 0.1 reads as about 0.10000000149,
// while a remote 0.1 is parsed as a double.
auto DefaultDouble = [](const BaseRemoteConfigDefault& d) {
    return static_cast<double>(d.GetDefaultFloat(true));
};
auto DefaultBool = [](const BaseRemoteConfigDefault& d) { return d.GetDefaultBoolean(true); };

constexpr const char* TEXT = "text";
constexpr const char* INTEGER = "an integer";
constexpr const char* NUMBER = "a number";
constexpr const char* FLAG = "a flag";

}  // namespace

SharedRemoteConfigController* RemoteConfigHelper::Controller() {
    auto* firebase = Kernel::ResolveDirty<FireBaseController>();
    return firebase ? firebase->remoteConfigController.Get() : nullptr;
}

const RemoteConfigDefaults& RemoteConfigHelper::Defaults() {
    // Looked up afresh each time, so reads made before the controller exists use the shipped lists
    // and later ones use its own.
    if (auto* controller = Controller()) return controller->defaults;
    return RemoteConfigDefaults::Shipped();
}

std::string RemoteConfigHelper::GetValueString(RemoteConfigKey key, bool log) {
    return Read<std::string>(ToString(key), AsText, TEXT, ByKey(key, log), DefaultText, std::string());
}
std::string RemoteConfigHelper::GetValueString(std::string_view key) {
    return Read<std::string>(key, AsText, TEXT, ByText(key), DefaultText, std::string());
}
std::int64_t RemoteConfigHelper::GetValueInt(RemoteConfigKey key) {
    return Read<std::int64_t>(ToString(key), AsInt, INTEGER, ByKey(key, true), DefaultInt, 0);
}
std::int64_t RemoteConfigHelper::GetValueInt(std::string_view key) {
    return Read<std::int64_t>(key, AsInt, INTEGER, ByText(key), DefaultInt, 0);
}
double RemoteConfigHelper::GetValueDouble(RemoteConfigKey key) {
    return Read<double>(ToString(key), AsDouble, NUMBER, ByKey(key, true), DefaultDouble, 0.0);
}
double RemoteConfigHelper::GetValueDouble(std::string_view key) {
    return Read<double>(key, AsDouble, NUMBER, ByText(key), DefaultDouble, 0.0);
}
bool RemoteConfigHelper::GetValueBoolean(RemoteConfigKey key) {
    return Read<bool>(ToString(key), AsBool, FLAG, ByKey(key, true), DefaultBool, false);
}
bool RemoteConfigHelper::GetValueBoolean(std::string_view key) {
    return Read<bool>(key, AsBool, FLAG, ByText(key), DefaultBool, false);
}

bool RemoteConfigHelper::HasKey(std::string_view key) {
    // Defaults and mirrored preferences do not count, and neither does type: the text "abc" makes
    // this true although GetValueInt would fall back.
    return Fetched(key).has_value();
}
