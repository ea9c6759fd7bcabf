/*
 * Holds the registered defaults of remote configuration: reads them from JSON, merges them into
 * one search list and mirrors fetched values into the preferences. Shipped loads the text resource
 * and hands it to Parse, whose helpers throw EntryError at the first bad entry; Parse turns that
 * into a failed Result, so a list is never half accepted. Lookups walk the list that
 * AllDefaultConfigs builds once per object, and the first entry with the key wins. SavePlayerPref
 * writes under the same prefixed key that an entry's GetDefault reads check first, so both sides
 * must agree on the stored form.
 */
#include "sdk/remote_config/RemoteConfigDefault.h"

#include <climits>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteValues.h"

using engine::Preferences;

const char* ToString(DataType type) {
    switch (type) {
        case DataType::String:
            return "String";
        case DataType::Int:
            return "Int";
        case DataType::Float:
            return "Float";
        case DataType::Boolean:
            return "Boolean";
        case DataType::Json:
            return "Json";
    }
    // Reached only by a number cast to the enum that matches no member, since each member returns
    // above.
    return "?";
}

// The overload chosen by the argument's C++ type decides dataType, so the type tag and the filled
// field stay in step.
void BaseRemoteConfigDefault::Set(int value) {
    dataType = DataType::Int;
    defaultInt = value;
}
void BaseRemoteConfigDefault::Set(float value) {
    dataType = DataType::Float;
    defaultFloat = value;
}
void BaseRemoteConfigDefault::Set(std::string value) {
    dataType = DataType::String;
    defaultString = std::move(value);
}
// A string literal would convert to bool in preference to std::string, which is why the subclasses
// wrap a const char* in std::string before they call Set.
void BaseRemoteConfigDefault::Set(bool value) {
    dataType = DataType::Boolean;
    defaultBoolean = value;
}

// dataType is not consulted: an entry built from 2.5f with no mirrored preference reads as 0 here,
// because only defaultFloat was filled.
int BaseRemoteConfigDefault::GetDefaultInt(bool playerPrefsOr) const {
    auto pref = PlayerPrefKey();
    return playerPrefsOr && Preferences::HasKey(pref) ? Preferences::GetInt(pref, defaultInt) : defaultInt;
}

float BaseRemoteConfigDefault::GetDefaultFloat(bool playerPrefsOr) const {
    auto pref = PlayerPrefKey();
    return playerPrefsOr && Preferences::HasKey(pref) ? Preferences::GetFloat(pref, defaultFloat)
                                                      : defaultFloat;
}

bool BaseRemoteConfigDefault::GetDefaultBoolean(bool playerPrefsOr) const {
    auto pref = PlayerPrefKey();
    // Flags are stored as the integers 1 and 0, the form SavePlayerPref writes; a stored number
    // other than 0 reads as true.
    if (playerPrefsOr && Preferences::HasKey(pref))
        return Preferences::GetInt(pref, defaultBoolean ? 1 : 0) != 0;
    return defaultBoolean;
}

std::string BaseRemoteConfigDefault::GetDefaultString(bool playerPrefsOr) const {
    auto pref = PlayerPrefKey();
    return playerPrefsOr && Preferences::HasKey(pref) ? Preferences::GetString(pref, defaultString)
                                                      : defaultString;
}

void BaseRemoteConfigDefault::SavePlayerPref() const {
    if (SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetched) return;
    auto key = GetKey();
    auto value = RemoteValues::Client().GetValue(key);
    // An empty text counts as no remote value, so the preference mirrored earlier stays and keeps
    // serving as the fallback.
    if (value.Text.empty()) return;
    auto pref = PlayerPrefKey();
    switch (dataType) {
        case DataType::String:
            Preferences::SetString(pref, value.Text);
            return;
        case DataType::Int:
            // The parsed number can be wider than an int: 3000000000 is above INT_MAX (2147483647)
            // and the cast would change it, so it is skipped and the earlier preference stays.
            if (auto v = RemoteValues::Typed(key, value, value.AsInt(), "an integer"))
                if (*v >= INT_MIN && *v <= INT_MAX) Preferences::SetInt(pref, static_cast<int>(*v));
            return;
        case DataType::Float:
            if (auto v = RemoteValues::Typed(key, value, value.AsDouble(), "a number"))
                Preferences::SetFloat(pref, static_cast<float>(*v));
            return;
        case DataType::Boolean:
            if (auto v = RemoteValues::Typed(key, value, value.AsBool(), "a flag"))
                Preferences::SetInt(pref, *v ? 1 : 0);
            return;
        // Json entries are not mirrored; their text comes from the asset alone.
        case DataType::Json:
            return;
    }
}

// ---- the lists --------------------------------------------------------------------------------

const std::vector<const BaseRemoteConfigDefault*>& RemoteConfigDefaults::AllDefaultConfigs() const {
    // The cached pointers aim at elements of this object's vectors and of the shared database, so
    // growing one of those vectors could move its elements and leave the pointers dangling.
    if (_all.list) return *_all.list;
    auto& all = _all.list.emplace();
    auto has = [&](const std::string& key) {
        for (const auto& d : defaultConfigs)
            if (d.GetKey() == key) return true;
        return false;
    };
    for (const auto& d : defaultConfigs) all.push_back(&d);
    // Database entries are checked against the controller's own list only, which lets that list
    // override a shared default.
    if (defaultRemoteDatabase)
        for (const auto& d : defaultRemoteDatabase->defaultConfigs)
            if (!has(d.GetKey())) all.push_back(&d);
    // Text-keyed entries are not checked for duplicates, but they come last, so a search finds an
    // earlier entry with the same key first.
    for (const auto& d : defaultConfigs2)
        if (d.dataType != DataType::Json || !d.jsonText.empty()) all.push_back(&d);
    return all;
}

void ReportMissingDefault(std::string_view key) {
    DevLog::Info(LogType::Service, "not found remote config {}", key);
}

const BaseRemoteConfigDefault* RemoteConfigDefaults::GetDefault(RemoteConfigKey key, bool log) const {
    // The comparison is on key text, so an entry from the text-keyed list can also answer for an
    // enum key.
    auto text = ToString(key);
    for (const auto* d : AllDefaultConfigs())
        if (d->GetKey() == text) return d;
    if (log) ReportMissingDefault(text);
    return nullptr;
}

const BaseRemoteConfigDefault* RemoteConfigDefaults::GetDefault(std::string_view key) const {
    for (const auto* d : AllDefaultConfigs())
        if (d->GetKey() == key) return d;
    // This second pass can only find what the first list left out: Json entries with no text. The
    // caller then gets an entry whose jsonText is empty instead of a miss.
    for (const auto& d : defaultConfigs2)
        if (d.GetKey() == key) return &d;
    ReportMissingDefault(key);
    return nullptr;
}

// ---- reading the configuration ----------------------------------------------------------------

namespace {

using PlainJson = nlohmann::json;

// A type of its own lets Parse catch bad entries and nothing else.
struct EntryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Sets the entry's field from {"type": ..., "value": ...} (or "asset" for Json).
template <class Entry>
Entry ReadEntry(const PlainJson& j, auto key, const std::string& where) {
    // On a value that is not an object, find returns end(). A bare string in defaultConfigs gets
    // through EnumKey but stops here for lack of a "type".
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) throw EntryError(where + ": no \"type\"");
    auto t = type->get<std::string>();
    auto value = j.find("value");
    bool has = value != j.end();
    // Throws when the check fails, so the value iterator is dereferenced below only after it is
    // known to exist and to have the right type.
    auto need = [&](bool ok, const char* what) {
        if (!ok) throw EntryError(fmt::format("{}: a {} entry needs {} as \"value\"", where, t, what));
    };
    if (t == "String") {
        need(has && value->is_string(), "a string");
        return Entry(key, value->get<std::string>());
    }
    if (t == "Int") {
        // Unsigned numbers are compared as unsigned first: 18446744073709551615 read as a signed
        // 64-bit number would be -1 and pass the range test. 2147483647 is accepted, 2147483648 is
        // not, and 3.0 fails because it is not an integer in JSON.
        bool ok = has && value->is_number_integer() &&
                  (value->is_number_unsigned()
                       ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                       : value->get<std::int64_t>() >= INT_MIN && value->get<std::int64_t>() <= INT_MAX);
        need(ok, "a 32-bit integer");
        return Entry(key, static_cast<int>(value->get<std::int64_t>()));
    }
    if (t == "Float") {
        // Whole numbers are accepted too. The test runs after narrowing to float, so 1e39, finite
        // as a double but infinite as a float, is refused.
        need(has && value->is_number() && std::isfinite(value->get<float>()), "a finite number");
        return Entry(key, value->get<float>());
    }
    if (t == "Boolean") {
        need(has && value->is_boolean(), "true or false");
        return Entry(key, value->get<bool>());
    }
    if (t == "Json") {
        // The string constructor marks the entry as String, so the type has to be corrected
        // afterwards. Without an "asset" both the asset name and the text stay empty, which is
        // still a valid entry.
        Entry e(key, std::string());
        e.dataType = DataType::Json;
        if (auto asset = j.find("asset"); asset != j.end()) {
            if (!asset->is_string()) throw EntryError(where + ": \"asset\" must name a text asset");
            e.jsonTextAssetName = asset->get<std::string>();
            auto text = engine::Resources::LoadText(e.jsonTextAssetName);
            if (!text) throw EntryError(where + ": " + text.Error());
            e.jsonText = std::move(text).Value();
        }
        return e;
    }
    throw EntryError(fmt::format("{}: unknown type \"{}\" (String, Int, Float, Boolean or Json)", where, t));
}

std::string KeyText(const PlainJson& j, const std::string& where) {
    auto key = j.find("key");
    // The order of the tests matters: the iterator is dereferenced only once the object and the
    // key are known to exist.
    if (!j.is_object() || key == j.end() || !key->is_string() || key->get<std::string>().empty())
        throw EntryError(where + ": an entry is an object with a non-empty string \"key\"");
    return key->get<std::string>();
}

RemoteConfigKey EnumKey(const PlainJson& j, const std::string& where) {
    // Takes either a bare string, as in the collection key lists, or an object with a "key", as in
    // defaultConfigs.
    auto text = j.is_string() ? j.get<std::string>() : KeyText(j, where);
    auto key = ParseRemoteConfigKey(text);
    if (!key) throw EntryError(fmt::format("{}: \"{}\" is not a RemoteConfigKey", where, text));
    return *key;
}

const PlainJson& ArrayAt(const PlainJson& parent, const char* name, const std::string& where) {
    // A missing array counts as an empty one. It is static because the function returns a
    // reference, which otherwise points into the parent and lives no longer than it.
    static const PlainJson empty = PlainJson::array();
    auto it = parent.find(name);
    if (it == parent.end()) return empty;
    if (!it->is_array()) throw EntryError(fmt::format("{}\"{}\" must be an array", where, name));
    return *it;
}

std::vector<RemoteConfigDefaultByKey> ByKeyList(const PlainJson& parent, const std::string& where) {
    std::vector<RemoteConfigDefaultByKey> out;
    const auto& list = ArrayAt(parent, "defaultConfigs", where);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Gives error messages a path, for example defaultRemoteDatabase.defaultConfigs[2] for the
        // third entry of the database's list.
        auto at = fmt::format("{}defaultConfigs[{}]", where, i);
        out.push_back(ReadEntry<RemoteConfigDefaultByKey>(list[i], EnumKey(list[i], at), at));
    }
    return out;
}

std::vector<RemoteConfigKey> KeyList(const PlainJson& parent, const char* name, const std::string& where) {
    std::vector<RemoteConfigKey> out;
    const auto& list = ArrayAt(parent, name, where);
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(EnumKey(list[i], fmt::format("{}{}[{}]", where, name, i)));
    return out;
}

}  // namespace

engine::Result<RemoteConfigDefaults> RemoteConfigDefaults::Parse(std::string_view text) {
    using R = engine::Result<RemoteConfigDefaults>;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // be tested.
    PlainJson doc = PlainJson::parse(text, nullptr, false);
    if (doc.is_discarded()) return R::Failure("not valid JSON");
    if (!doc.is_object()) return R::Failure("the top level should be an object");
    try {
        RemoteConfigDefaults d;
        d.defaultConfigs = ByKeyList(doc, "");
        const auto& list2 = ArrayAt(doc, "defaultConfigs2", "");
        for (std::size_t i = 0; i < list2.size(); ++i) {
            auto at = fmt::format("defaultConfigs2[{}]", i);
            d.defaultConfigs2.push_back(
                ReadEntry<RemoteConfigDefaultByString>(list2[i], KeyText(list2[i], at), at));
        }
        // The database is optional; without it the pointer stays null, which AllDefaultConfigs
        // checks for.
        if (auto db = doc.find("defaultRemoteDatabase"); db != doc.end()) {
            if (!db->is_object()) return R::Failure("\"defaultRemoteDatabase\" must be an object");
            auto asset = std::make_shared<DefaultRemoteDatabase>();
            asset->defaultConfigs = ByKeyList(*db, "defaultRemoteDatabase.");
            asset->listIntCollectionKeys = KeyList(*db, "listIntCollectionKeys", "defaultRemoteDatabase.");
            asset->listStringCollectionKeys =
                KeyList(*db, "listStringCollectionKeys", "defaultRemoteDatabase.");
            d.defaultRemoteDatabase = std::move(asset);
        }
        return d;
    } catch (const EntryError& e) {
        return R::Failure(e.what());
    }
}

const RemoteConfigDefaults& RemoteConfigDefaults::Shipped() {
    static RemoteConfigDefaults shipped;
    static std::filesystem::path readFrom;
    static bool read = false;
    // Tests point the asset root elsewhere; the lists follow it.
    if (read && readFrom == engine::Resources::AssetRoot()) return shipped;
    // Recorded before loading, so a failed read is not repeated on each call; it is tried again
    // only when the asset root changes.
    read = true;
    readFrom = engine::Resources::AssetRoot();
    // Cleared first so that a failure below leaves empty lists and not those of the previous root.
    // Entry pointers obtained before a change of root are no longer valid after this.
    shipped = RemoteConfigDefaults();
    auto text = engine::Resources::LoadText(RemoteValues::DEFAULTS_RESOURCE);
    if (!text) {
        engine::Log::Error("Remote configuration defaults: {}", text.Error());
        return shipped;
    }
    auto parsed = Parse(text.Value());
    if (!parsed) {
        engine::Log::Error("Remote configuration defaults: remote_defaults.json: {}", parsed.Error());
        return shipped;
    }
    shipped = std::move(parsed).Value();
    return shipped;
}
