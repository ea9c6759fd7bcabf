/*
 * Reads and writes typed preferences, some of which take over remote configuration values as they
 * are read. The plain int and string handles go straight to Preferences. A remote wrapper's Value
 * checks that a fetch has answered and the key has text, converts it through Kind, stores it if it
 * differs and then returns what is stored, so a read can write. The handles cache no stored value,
 * so two handles on one name see the same data.
 */
#include "sdk/remote_config/PlayerPrefs.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"

using engine::Preferences;

namespace {

// A failed fetch counts as an answer too, because RemoteHasValue still checks whether the client
// holds text for the key.
bool Answered() {
    auto s = SharedRemoteConfigController::FetchStatus;
    return s == ConfigFetchStatus::Fetched || s == ConfigFetchStatus::FetchedFail;
}

// How each kind is stored, read remotely and compared.
template <class T>
struct Kind;

template <>
struct Kind<int> {
    static int Get(const std::string& key, int def) { return Preferences::GetInt(key, def); }
    static void Set(const std::string& key, int v) { Preferences::SetInt(key, v); }
    static std::optional<int> Remote(const std::string& key) {
        auto v = RemoteConfigHelper::GetValueInt(key);
        // The helper's result is range-checked before narrowing: 3000000000 is above INT_MAX
        // (2147483647), so it is logged and dropped, and the preference keeps its old value.
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        engine::Log::Error("Remote config \"{}\": {} does not fit an integer preference", key, v);
        return std::nullopt;
    }
    static bool Differs(int a, int b) { return a != b; }
};

template <>
struct Kind<float> {
    static constexpr float TOLERANCE = 0.001f;
    static float Get(const std::string& key, float def) { return Preferences::GetFloat(key, def); }
    static void Set(const std::string& key, float v) { Preferences::SetFloat(key, v); }
    static std::optional<float> Remote(const std::string& key) {
        return static_cast<float>(RemoteConfigHelper::GetValueDouble(key));
    }
    // The comparison is absolute: 0.5 against 0.5004 counts as equal and is not written, 0.5
    // against 0.502 is. With NaN on either side the test is false, so nothing is written.
    static bool Differs(float a, float b) { return std::fabs(a - b) > TOLERANCE; }
};

template <>
struct Kind<bool> {
    static bool Get(const std::string& key, bool def) { return Preferences::GetInt(key, def ? 1 : 0) != 0; }
    static void Set(const std::string& key, bool v) { Preferences::SetInt(key, v ? 1 : 0); }
    static std::optional<bool> Remote(const std::string& key) {
        return RemoteConfigHelper::GetValueBoolean(key);
    }
    static bool Differs(bool a, bool b) { return a != b; }
};

template <>
struct Kind<std::string> {
    static std::string Get(const std::string& key, const std::string& def) {
        return Preferences::GetString(key, def);
    }
    static void Set(const std::string& key, const std::string& v) { Preferences::SetString(key, v); }
    static std::optional<std::string> Remote(const std::string& key) {
        return RemoteConfigHelper::GetValueString(std::string_view(key));
    }
    static bool Differs(const std::string& a, const std::string& b) { return a != b; }
};

}  // namespace

// ---- PlayerPrefInt ----------------------------------------------------------------------------

int PlayerPrefInt::Value() const {
    return Preferences::GetInt(_name, 0);
}

void PlayerPrefInt::SetValue(int value) {
    // A missing preference reads as 0, so setting 0 on a fresh name stores nothing and raises no
    // event.
    if (Value() == value) return;
    Preferences::SetInt(_name, value);
    OnChanged.Invoke(value);
}

void PlayerPrefInt::SetBoolValue(bool value) {
    // Compares truth, not numbers: with 5 stored, setting true leaves the 5 in place and raises
    // nothing.
    if (BoolValue() == value) return;
    Preferences::SetInt(_name, value ? 1 : 0);
    OnChanged.Invoke(value ? 1 : 0);
}

// Writes without comparing and without raising OnChanged, so listeners do not learn of the change.
void PlayerPrefInt::SetSavedData(int value) {
    Preferences::SetInt(_name, value);
}

// ---- PlayerPrefString -------------------------------------------------------------------------

PlayerPrefString::PlayerPrefString(std::string name, std::string defaultValue) : _name(std::move(name)) {
    if (!Preferences::HasKey(_name)) SetValue(defaultValue);
}

std::string PlayerPrefString::Value() const {
    return Preferences::GetString(_name, "");
}

void PlayerPrefString::SetValue(const std::string& value) {
    // The HasKey test matters for empty text: a missing key also reads as "", and without the test
    // an empty default would never be stored.
    if (Preferences::HasKey(_name) && Value() == value) return;
    Preferences::SetString(_name, value);
}

void PlayerPrefString::SetSavedData(const std::string& value) {
    Preferences::SetString(_name, value);
}

bool PlayerPrefString::Exist() const {
    return Preferences::HasKey(_name) && !Value().empty();
}

// The constructor's default does not come back here; Value reads "" until a text is set again.
void PlayerPrefString::Clear() {
    Preferences::DeleteKey(_name);
}

// ---- PlayerPrefArrayInt -----------------------------------------------------------------------

PlayerPrefArrayInt::PlayerPrefArrayInt(std::string key, std::vector<int> defaultValue)
    : _key(std::move(key)), _defaultValue(std::move(defaultValue)) {}

PlayerPrefArrayInt::PlayerPrefArrayInt(RemoteConfigKey key, std::vector<int> defaultValue)
    : PlayerPrefArrayInt(std::string(ToString(key)), std::move(defaultValue)) {}

// The values 3, 5 and 8 give "3,5,8"; an empty list gives "", which Value reads back as an empty
// list.
std::string PlayerPrefArrayInt::Join(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

std::string PlayerPrefArrayInt::SavedData() const {
    return Preferences::GetString(_key, Join(_defaultValue));
}

void PlayerPrefArrayInt::SetSavedData(const std::string& text) const {
    Preferences::SetString(_key, text);
}

std::vector<int> PlayerPrefArrayInt::Value() const {
    // Stricter than the remote wrappers: after a failed fetch the stored text is left alone.
    if (SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched &&
        RemoteConfigController::RemoteHasValue(_key)) {
        auto remote = RemoteConfigController::GetValue(std::string_view(_key)).Text;
        if (remote != SavedData()) SetSavedData(remote);
    }
    std::string text = SavedData();
    std::vector<int> out;
    // Empty text is a valid empty list, not a reason to use the default.
    if (text.empty()) return out;
    std::string_view rest = text;
    while (true) {
        auto comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        int v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The whole piece must be consumed, so "12a", "10, 20" and a trailing comma are refused,
        // as is a number too large for int. One bad piece discards the numbers already parsed. The
        // text stays stored, so the error is logged again on the next read.
        if (ec != std::errc() || p != piece.data() + piece.size()) {
            engine::Log::Error("\"{}\": \"{}\" is not a list of integers; the default is used", _key, text);
            return _defaultValue;
        }
        out.push_back(v);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return out;
}

// ---- remote wrappers --------------------------------------------------------------------------

template <class T>
T PlayerPrefRemote<T>::Value() const {
    // The comparison uses the wrapper's default when nothing is stored, so a remote value equal to
    // that default is not written and the key stays absent.
    if (Answered() && RemoteConfigController::RemoteHasValue(_key))
        if (auto v = Kind<T>::Remote(_key); v && Kind<T>::Differs(Kind<T>::Get(_key, _value), *v))
            Kind<T>::Set(_key, *v);
    return Kind<T>::Get(_key, _value);
}

template <class T>
T PlayerPrefRemote<T>::SavedData() const {
    return Kind<T>::Get(_key, _value);
}

template <class T>
void PlayerPrefRemote<T>::SetSavedData(const T& value) const {
    Kind<T>::Set(_key, value);
}

std::string PlayerPrefRemoteString::DefaultValueWhenEmpty() const {
    auto v = Value();
    return v.empty() ? DefaultValue() : v;
}

// The member bodies and Kind are visible only in this source file, so a further value type needs
// its own Kind and an instantiation here, or its users will not link.
template class PlayerPrefRemote<int>;
template class PlayerPrefRemote<float>;
template class PlayerPrefRemote<bool>;
template class PlayerPrefRemote<std::string>;
