/*
 * Reads the SDK's settings from a JSON resource. Load starts from the defaults and lets Read fill
 * in each member that is there with the right type, so one bad member costs only itself. Nothing
 * is kept between calls.
 */
#include "sdk/analytics/SdkSettings.h"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {

using SettingsJson = nlohmann::json;

// The result points into doc and must not outlive it.
const SettingsJson* Member(const SettingsJson& doc, const char* section, const char* name) {
    auto s = doc.find(section);
    if (s == doc.end() || !s->is_object()) return nullptr;
    auto m = s->find(name);
    return m == s->end() ? nullptr : &*m;
}

template <class T>
void Read(const SettingsJson& doc, const char* section, const char* name, T& out) {
    const SettingsJson* m = Member(doc, section, name);
    // A bool needs a JSON boolean and any other T a string: "isDebug": "true" in quotes is
    // refused.
    bool fits = m && (std::is_same_v<T, bool> ? m->is_boolean() : m->is_string());
    if (!fits) {
        engine::Log::Error("{}: \"{}.{}\" is missing or of the wrong type", SdkSettings::RESOURCE, section,
                           name);
        return;
    }
    out = m->get<T>();
}

}  // namespace

SdkSettings SdkSettings::Load() {
    SdkSettings settings;
    auto text = engine::Resources::LoadText(RESOURCE);
    if (!text) {
        engine::Log::Error("SDK settings: {}", text.Error());
        return settings;
    }
    // With exceptions turned off, broken text gives a discarded value, which is no object and so
    // fails the next check.
    SettingsJson doc = SettingsJson::parse(text.Value(), nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Error("{}: not a JSON object", RESOURCE);
        return settings;
    }
    Read(doc, "attribution", "devKey", settings.devKey);
    Read(doc, "attribution", "appID_GP", settings.appID_GP);
    Read(doc, "attribution", "appID_IOS", settings.appID_IOS);
    Read(doc, "attribution", "UWPAppID", settings.UWPAppID);
    Read(doc, "attribution", "isDebug", settings.isDebug);
    Read(doc, "store", "url", settings.storeUrl);
    return settings;
}
