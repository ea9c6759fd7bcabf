/*
 * Turns the "units" section of the ads document into an AdsUnits value. Load reads the resource
 * text and hands it to Parse, which walks the section through small helpers that throw on the
 * first member that is missing or of the wrong type. Parse turns that exception into a failed
 * Result, so a caller gets either complete units or one error line. Load logs a failure of either
 * step and returns empty units.
 */
#include "sdk/ads/AdsUnits.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {

using UnitsJson = nlohmann::json;

// Carries the message from the nested helpers to Parse, which catches just this type, so other
// exceptions still pass through.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result refers into object, so the document must outlive it.
const UnitsJson& UnitsMember(const UnitsJson& object, const std::string& path, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw BadMember("ads.json: \"" + path + name + "\" is missing");
    return *it;
}

std::string UnitsText(const UnitsJson& object, const std::string& path, const char* name) {
    const UnitsJson& m = UnitsMember(object, path, name);
    if (!m.is_string()) throw BadMember("ads.json: \"" + path + name + "\" must be a text");
    return m.get<std::string>();
}

AdUnitIds UnitIdsOf(const UnitsJson& section, const char* name) {
    const UnitsJson& m = UnitsMember(section, "units.", name);
    std::string path = std::string("units.") + name + ".";
    if (!m.is_object()) throw BadMember("ads.json: \"units." + std::string(name) + "\" must be an object");
    // Filled by position, so the order must match AdUnitIds; all five are strings, and a swap
    // would still compile.
    return {UnitsText(m, path, "banner"), UnitsText(m, path, "interstitial"), UnitsText(m, path, "rewarded"),
            UnitsText(m, path, "app_open"), UnitsText(m, path, "native_banner")};
}

}  // namespace

engine::Result<AdsUnits> AdsUnits::Parse(std::string_view json) {
    // With exceptions turned off, malformed text gives a discarded value, which also fails the
    // object test below.
    UnitsJson doc = UnitsJson::parse(json, nullptr, false);
    if (!doc.is_object()) return engine::Result<AdsUnits>::Failure("ads.json: not a JSON object");
    auto section = doc.find("units");
    if (section == doc.end() || !section->is_object())
        return engine::Result<AdsUnits>::Failure("ads.json: the \"units\" section is missing");
    try {
        AdsUnits units;
        units.androidAppId = UnitsText(*section, "units.", "android_app_id");
        units.iosAppId = UnitsText(*section, "units.", "ios_app_id");
        units.android = UnitIdsOf(*section, "android");
        units.ios = UnitIdsOf(*section, "ios");
        units.test = UnitIdsOf(*section, "test");
        const UnitsJson& devices = UnitsMember(*section, "units.", "test_device_ids");
        if (!devices.is_array())
            throw BadMember("ads.json: \"units.test_device_ids\" must be a list of texts");
        for (const auto& id : devices) {
            if (!id.is_string())
                throw BadMember("ads.json: \"units.test_device_ids\" must be a list of texts");
            units.testDeviceIds.push_back(id.get<std::string>());
        }
        return units;
    } catch (const BadMember& e) {
        return engine::Result<AdsUnits>::Failure(e.what());
    }
}

AdsUnits AdsUnits::Load() {
    auto text = engine::Resources::LoadText(RESOURCE);
    if (!text) {
        engine::Log::Error("Ad units: {}", text.Error());
        return {};
    }
    auto units = Parse(text.Value());
    if (!units) {
        engine::Log::Error("{}", units.Error());
        return {};
    }
    return std::move(units).Value();
}
