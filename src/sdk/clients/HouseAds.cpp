/*
 * Reads the "house" section of the ads JSON into checked settings and keeps them, with the tap
 * destinations, in one process-wide state. The first call to Settings loads and parses the
 * resource; the result is stored as a base, and a merged copy with the fill rate and latency
 * overrides on top is what callers get. Code that changes the base or an override must call
 * Refresh afterwards, and Refresh needs a loaded base. While parsing, helpers throw on a wrong
 * member and the parser turns that into a failed Result.
 */
#include "sdk/clients/HouseAds.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace Korvex::Clients {
namespace {

using AdsJson = nlohmann::json;

// A type of its own, so the catch in ParseHouseAdsSettings takes these messages and lets other
// exceptions through.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Bad(const std::string& what) {
    throw BadMember("ads.json: house." + what);
}

// An absent key gives back the value passed in, which callers fill with the field's default. Both
// bounds are allowed: for fill_rate, 0 and 1 pass and 1.5 throws.
double Number(const AdsJson& section, const char* key, double value, double min, double max) {
    auto it = section.find(key);
    if (it == section.end()) return value;
    if (!it->is_number() || !(it->get<double>() >= min && it->get<double>() <= max))
        Bad(fmt::format("{} must be a number from {} to {}, not {}", key, min, max, it->dump()));
    return it->get<double>();
}

// The where prefix ends in a dot, so a missing id in the third creative reads
// "house.creatives[2].id is missing". For an optional member, absent and empty both give an empty
// string.
std::string Text(const AdsJson& object, const std::string& where, const char* key, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Bad(where + key + " is missing");
        return {};
    }
    if (!it->is_string() || (required && it->get<std::string>().empty()))
        Bad(where + key + " must be a " + (required ? "non-empty " : "") + "text, not " + it->dump());
    return it->get<std::string>();
}

void ReadValues(const AdsJson& values, HouseAdsSettings& s) {
    if (!values.is_object()) Bad("value_micros must be an object of format -> micros");
    for (const auto& [name, value] : values.items()) {
        // The search stops at AD_FORMAT_COUNT when no format has this name, so past the check
        // below the index fits ValueMicros. Formats the file leaves out keep their default value.
        std::size_t format = 0;
        while (format < AD_FORMAT_COUNT && name != AdFormatName(static_cast<AdFormat>(format))) ++format;
        if (format == AD_FORMAT_COUNT) Bad("value_micros." + name + " is no ad format");
        // A day's revenue of a whole country would not reach this; more is a typing mistake.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
            value.get<std::int64_t>() > 1'000'000'000)
            Bad("value_micros." + name + " must be a whole number from 0 to 1000000000, not " + value.dump());
        s.ValueMicros[format] = value.get<std::int64_t>();
    }
}

void ReadCreatives(const AdsJson& list, HouseAdsSettings& s) {
    if (!list.is_array() || list.empty()) Bad("creatives must be a non-empty list");
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AdsJson& c = list[i];
        std::string where = fmt::format("creatives[{}].", i);
        // Drops the trailing dot of the prefix, since the message is about the element itself and
        // not one of its members.
        if (!c.is_object()) Bad(where.substr(0, where.size() - 1) + " must be an object");
        HouseCreative creative;
        creative.Id = Text(c, where, "id", true);
        if (!ids.insert(creative.Id).second) Bad(where + "id '" + creative.Id + "' is used twice");
        creative.Title = Text(c, where, "title", true);
        creative.Text = Text(c, where, "text", false);
        creative.Action = Text(c, where, "action", true);
        creative.Destination = Text(c, where, "destination", true);
        creative.Card = Text(c, where, "card", true);
        creative.Strip = Text(c, where, "strip", true);
        s.Creatives.push_back(std::move(creative));
    }
}

// settings is the base and stays empty until something loads or replaces it. effective is derived
// from it and the two overrides, so it must not be edited directly.
struct State {
    std::optional<HouseAdsSettings> settings;
    std::optional<double> fill, latency;
    HouseAdsSettings effective;
    std::map<std::string, std::function<void()>> destinations;
};

// The first use also registers a system whose frame function is empty; it is there for the second
// function, which clears this state when the world resets.
State& S() {
    static State s;
    static const bool installed = [] {
        engine::World::Get().AddSystem(
            engine::World::Phase::EndOfFrame, [] {}, [] { HouseAds::Reset(); });
        return true;
    }();
    (void)installed;
    return s;
}

// Dereferences settings, so the base must be set before this runs. It starts again from the base,
// so an override that is no longer set leaves no trace.
void Refresh() {
    State& s = S();
    s.effective = *s.settings;
    if (s.fill) s.effective.FillRate = *s.fill;
    if (s.latency) s.effective.LatencySeconds = *s.latency;
}

}  // namespace

engine::Result<HouseAdsSettings> ParseHouseAdsSettings(std::string_view adsJson) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // tests.
    AdsJson doc = AdsJson::parse(adsJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return engine::Result<HouseAdsSettings>::Failure("ads.json: not a JSON object");
    auto it = doc.find("house");
    if (it == doc.end() || !it->is_object())
        return engine::Result<HouseAdsSettings>::Failure("ads.json: the \"house\" section is missing");
    const AdsJson& h = *it;
    HouseAdsSettings s;
    // One wrong member discards everything read so far: the caller gets a complete set of settings
    // or an error.
    try {
        s.FillRate = Number(h, "fill_rate", s.FillRate, 0, 1);
        s.LatencySeconds = Number(h, "latency_seconds", s.LatencySeconds, 0, MAX_AD_LATENCY);
        s.RewardedSeconds = Number(h, "rewarded_seconds", s.RewardedSeconds, 1, 300);
        s.InterstitialCloseSeconds =
            Number(h, "interstitial_close_seconds", s.InterstitialCloseSeconds, 0, 300);
        if (h.contains("currency")) {
            s.CurrencyCode = Text(h, "", "currency", true);
            if (s.CurrencyCode.size() != 3)
                Bad("currency must be a three-letter code, not '" + s.CurrencyCode + "'");
        }
        if (auto v = h.find("value_micros"); v != h.end()) ReadValues(*v, s);
        auto c = h.find("creatives");
        if (c == h.end()) Bad("creatives is missing");
        ReadCreatives(*c, s);
    } catch (const BadMember& e) {
        return engine::Result<HouseAdsSettings>::Failure(e.what());
    }
    return s;
}

namespace HouseAds {

// The returned reference points at the one merged copy, which Refresh overwrites in place, so a
// caller that keeps it will see later changes.
const HouseAdsSettings& Settings() {
    State& s = S();
    if (!s.settings) {
        auto text = engine::Resources::LoadText(ADS_RESOURCE);
        auto parsed = text ? ParseHouseAdsSettings(text.Value())
                           : engine::Result<HouseAdsSettings>::Failure(text.Error());
        if (parsed) {
            s.settings = std::move(parsed).Value();
        } else {
            engine::Log::Error("House ads have no creatives: {}", parsed.Error());
            // Storing defaults after a failure marks the settings as loaded, so the error is
            // logged once and the file is not read again until Reset.
            s.settings = HouseAdsSettings{};
        }
        Refresh();
    }
    return s.effective;
}

void UseSettings(HouseAdsSettings settings) {
    S().settings = std::move(settings);
    Refresh();
}

void SetFillRate(double fill) {
    // Loads the base if nothing has yet; without it Refresh would dereference an empty optional.
    Settings();
    S().fill = fill;
    Refresh();
}

void SetLatency(double seconds) {
    Settings();
    S().latency = seconds;
    Refresh();
}

void BindDestination(const std::string& name, std::function<void()> open) {
    // Binding a name a second time replaces the earlier action.
    S().destinations[name] = std::move(open);
}

void UnbindDestination(const std::string& name) {
    S().destinations.erase(name);
}

bool OpenDestination(const std::string& name) {
    auto& d = S().destinations;
    auto it = d.find(name);
    // A name bound to an empty function counts as unbound, because calling it would throw.
    if (it == d.end() || !it->second) {
        engine::Log::Info("House ad tapped: '{}' is not in the game yet", name);
        return false;
    }
    // The action may rebind destinations: run a copy.
    auto open = it->second;
    open();
    return true;
}

void RegisterCommands() {
    namespace a = engine::automation;
    a::Register("ads_set", [](const a::Json& c) {
        bool fill = c.contains("fill"), latency = c.contains("latency");
        if (!fill && !latency) throw a::CommandError("give \"fill\", \"latency\" or both");
        // Check both before changing either, so a bad command changes nothing.
        double f = fill ? a::NumberArg(c, "fill", 0, 1) : 0;
        double l = latency ? a::NumberArg(c, "latency", 0, MAX_AD_LATENCY) : 0;
        if (fill) SetFillRate(f);
        if (latency) SetLatency(l);
        // Answers with the merged values, so a command that gives one of the two also reports the
        // current value of the other.
        return a::Json{{"fill", Settings().FillRate}, {"latency", Settings().LatencySeconds}};
    });
}

void Reset() {
    State& s = S();
    // With the base empty, the next call to Settings reads the resource again, and the overrides
    // and bindings are gone.
    s.settings.reset();
    s.fill.reset();
    s.latency.reset();
    s.effective = {};
    s.destinations.clear();
}

}  // namespace HouseAds
}  // namespace Korvex::Clients
