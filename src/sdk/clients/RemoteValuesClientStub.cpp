// A stand-in for the remote-values client until the real one (HTTP and files) lands: it reads a
// published document from a file only. This file goes when RemoteValuesClient.cpp arrives.
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/Tasks.h"
#include "sdk/clients/RemoteValuesClient.h"

namespace Korvex::Clients {
namespace {

using Json = nlohmann::ordered_json;

template <class T>
std::optional<T> ParseWhole(const std::string& s) {
    // from_chars skips no leading blanks, takes no plus sign and ignores the locale. The whole
    // text must be used up: "12" gives 12, but reading "12.5" as an integer stops at the dot and
    // gives nullopt. A number too large for T sets ec and gives nullopt as well.
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string DefaultText(const DefaultValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return Json(*d).dump();
    return std::get<bool>(v) ? "true" : "false";
}

class FileRemoteValuesClient final : public IRemoteValuesClient {
public:
    FileRemoteValuesClient(RemoteValuesSource source, WallClock clock)
        : _source(std::move(source)),
          _clock(clock ? std::move(clock) : [] { return std::chrono::system_clock::now(); }) {}

    void SetDefaults(const Defaults& defaults) override { _defaults = defaults; }

    void Fetch(std::chrono::seconds, std::function<void(FetchOutcome)> done) override {
        // The file is read right here, so Info() already tells the outcome before `done` runs.
        // Only the callback waits for the main thread.
        FetchOutcome outcome = Read();
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([done = std::move(done), outcome] {
            if (done) done(outcome);
        });
    }

    bool Activate() override {
        if (!_fetched) return false;
        _active = std::move(*_fetched);
        // A moved-from optional still counts as filled. Without the reset a second Activate()
        // would replace the active document with the emptied vector.
        _fetched.reset();
        return true;
    }

    RemoteValue GetValue(const std::string& key) const override {
        // The activated document wins over the defaults. A document that is fetched but not yet
        // activated has no effect here.
        for (const auto& [k, v] : _active)
            if (k == key) return {v, ValueSource::Remote};
        if (auto it = _defaults.find(key); it != _defaults.end())
            return {DefaultText(it->second), ValueSource::Default};
        return {};
    }

    std::vector<std::string> ActiveKeys() const override {
        std::vector<std::string> keys;
        for (const auto& [k, _] : _active) keys.push_back(k);
        return keys;
    }

    FetchInfo Info() const override { return _info; }

private:
    FetchOutcome Fail(std::string detail) {
        _info.Status = LastFetchStatus::Failure;
        _info.Reason = FetchFailureReason::Error;
        _info.Detail = std::move(detail);
        return FetchOutcome::Faulted;
    }

    // A failure returns before `_fetched` and FetchTime are touched, so an earlier document that
    // still waits for Activate() stays available.
    FetchOutcome Read() {
        const auto& where = _source.Location;
        if (where.rfind("http://", 0) == 0 || where.rfind("https://", 0) == 0)
            return Fail("this build reads remote configuration from files only");
        std::ifstream in(where, std::ios::binary);
        if (!in) return Fail("cannot read " + where);
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns exceptions off: malformed text comes back as a discarded value,
        // which the next line checks.
        Json doc = Json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return Fail(where + " is not a JSON object");
        std::vector<std::pair<std::string, std::string>> values;
        for (auto& [k, v] : doc.items()) {
            // A null value leaves its key out, so GetValue falls back to the default.
            if (v.is_null()) continue;
            // Strings lose their JSON quotes and other values keep their JSON text: "5" and 5 both
            // end up as the text 5.
            values.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
        }
        _fetched = std::move(values);
        _info.Status = LastFetchStatus::Success;
        _info.Reason = FetchFailureReason::Unknown;
        _info.FetchTime = _clock();
        _info.Detail.clear();
        return FetchOutcome::Completed;
    }

    RemoteValuesSource _source;
    WallClock _clock;
    Defaults _defaults;
    // Empty means nothing to activate. A fetched document without keys is still filled, and
    // activating it clears the active values.
    std::optional<std::vector<std::pair<std::string, std::string>>> _fetched;
    std::vector<std::pair<std::string, std::string>> _active;
    FetchInfo _info;
};

}  // namespace

std::optional<std::int64_t> RemoteValue::AsInt() const {
    return ParseWhole<std::int64_t>(Text);
}

std::optional<double> RemoteValue::AsDouble() const {
    return ParseWhole<double>(Text);
}

std::optional<bool> RemoteValue::AsBool() const {
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which non-ASCII bytes can be.
    for (char c : Text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return std::nullopt;
}

std::unique_ptr<IRemoteValuesClient> MakeRemoteValuesClient(RemoteValuesSource source, WallClock clock) {
    return std::make_unique<FileRemoteValuesClient>(std::move(source), std::move(clock));
}

}  // namespace Korvex::Clients
