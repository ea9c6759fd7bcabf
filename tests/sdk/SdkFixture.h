#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/Tasks.h"
#include "engine/platform/Device.h"
#include "sdk/clients/RemoteValuesClient.h"
#include "sdk/remote_config/RemoteValues.h"
#include "tests/support/AnalyticsFakes.h"
#include "tests/support/FakeAdNetwork.h"
#include "tests/support/Harness.h"

namespace sdk_test {

using engine::automation::Json;
using namespace Korvex::Clients;
using testing_support::AfValues;
using testing_support::Params;

// The connection every event carries: the desktop build reports a local network.
inline const Param WIFI{"network_connect_type", "wifi"};

// A remote-values client the test scripts: what the next fetches return, and when. Answers come on
// the main thread a frame after the fetch was asked for, like a platform task's.
class FakeRemoteValues : public IRemoteValuesClient {
public:
    // What the client keeps on the device between launches: the activated document.
    using Storage = std::vector<std::pair<std::string, std::string>>;
    explicit FakeRemoteValues(std::shared_ptr<Storage> storage) : _active(std::move(storage)) {}

    struct Answer {
        FetchOutcome Outcome = FetchOutcome::Completed;
        LastFetchStatus Status = LastFetchStatus::Success;
        FetchFailureReason Reason = FetchFailureReason::Unknown;
        std::vector<std::pair<std::string, std::string>> Document;
    };

    // The next fetch brings this document.
    void Publish(std::vector<std::pair<std::string, std::string>> document) {
        _answers.push_back({FetchOutcome::Completed, LastFetchStatus::Success, {}, std::move(document)});
    }
    // The next fetch fails (the network, a bad document).
    void FailNext(FetchFailureReason reason = FetchFailureReason::Error) {
        _answers.push_back({FetchOutcome::Faulted, LastFetchStatus::Failure, reason, {}});
    }

    int Fetches() const { return _fetches; }
    const Defaults& CurrentDefaults() const { return _defaults; }

    void SetDefaults(const Defaults& defaults) override { _defaults = defaults; }
    void Fetch(std::chrono::seconds, std::function<void(FetchOutcome)> done) override {
        ++_fetches;
        Answer a;
        if (_answers.empty()) {
            a = {FetchOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, {}};
        } else {
            a = std::move(_answers.front());
            _answers.pop_front();
        }
        _info.Status = a.Status;
        _info.Reason = a.Reason;
        _info.Detail = a.Status == LastFetchStatus::Success ? "" : "no document in the test";
        if (a.Status == LastFetchStatus::Success) _fetched = std::move(a.Document);
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([done = std::move(done), outcome = a.Outcome] { done(outcome); });
    }
    bool Activate() override {
        if (!_fetched) return false;
        *_active = std::move(*_fetched);
        _fetched.reset();
        return true;
    }
    RemoteValue GetValue(const std::string& key) const override {
        for (const auto& [k, v] : *_active)
            if (k == key) return {v, ValueSource::Remote};
        if (auto it = _defaults.find(key); it != _defaults.end()) {
            const auto& d = it->second;
            std::string text = std::holds_alternative<std::string>(d) ? std::get<std::string>(d)
                               : std::holds_alternative<std::int64_t>(d)
                                   ? std::to_string(std::get<std::int64_t>(d))
                               : std::holds_alternative<double>(d) ? Json(std::get<double>(d)).dump()
                                                                   : (std::get<bool>(d) ? "true" : "false");
            return {text, ValueSource::Default};
        }
        return {};
    }
    std::vector<std::string> ActiveKeys() const override {
        std::vector<std::string> keys;
        for (const auto& [k, _] : *_active) keys.push_back(k);
        return keys;
    }
    FetchInfo Info() const override { return _info; }

private:
    std::deque<Answer> _answers;
    int _fetches = 0;
    Defaults _defaults;
    std::optional<Storage> _fetched;
    std::shared_ptr<Storage> _active;
    FetchInfo _info;
};

// Headless world, in-memory preferences, the shipped defaults, a scripted remote-values client, fake
// analytics clients (whose record lasts over relaunches), recorded events and every log line.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::automation::SetRecording(true);
        engine::automation::TakeEvents();
        engine::Log::SetEnabled(true);
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view message) {
            (level == engine::Log::Level::Error ? errors : lines).emplace_back(message);
        });
        harness = std::make_unique<testing_support::Harness>();
        engine::Preferences::OpenInMemory();
        engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
        InstallClient();
        testing_support::InstallFakeAnalytics(analytics);
        QuietAdNetwork();
    }
    void TearDown() override {
        harness.reset();
        engine::Device::ClearOverrides();
        engine::Log::SetListener(nullptr);
        engine::automation::SetRecording(false);
    }

    // A fresh client (a new launch has one); the old one goes.
    FakeRemoteValues& InstallClient() {
        auto fake = std::make_unique<FakeRemoteValues>(device);
        client = fake.get();
        RemoteValues::UseClient(std::move(fake));
        return *client;
    }
    // A new launch: the world starts again, the preferences stay.
    void Relaunch() {
        harness = std::make_unique<testing_support::Harness>();
        InstallClient();
        analytics->SocialInitialized = false;
        testing_support::InstallFakeAnalytics(analytics);
        QuietAdNetwork();
    }
    // The ad network never finishes initialising, so the ad wrapper sends nothing; the ad tests
    // install one that does.
    static void QuietAdNetwork() { testing_support::InstallFakeAdNetwork().InitializeAtOnce = false; }

    // The events sent, without the ad network wrapper's own ("admob_..."), which it sends at its
    // start whatever the analytics fronts do.
    std::vector<std::string> EventNamesBesideAds() const {
        std::vector<std::string> names;
        for (auto& name : analytics->EventNames())
            if (name.rfind("admob_", 0) != 0) names.push_back(name);
        return names;
    }
    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }
    int Lines(const std::string& part) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    int Errors(const std::string& part) const {
        int n = 0;
        for (auto& l : errors)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<testing_support::Harness> harness;
    std::shared_ptr<FakeRemoteValues::Storage> device = std::make_shared<FakeRemoteValues::Storage>();
    FakeRemoteValues* client = nullptr;
    std::shared_ptr<testing_support::AnalyticsRecord> analytics =
        std::make_shared<testing_support::AnalyticsRecord>();
    std::vector<Json> events;
    std::vector<std::string> lines, errors;
};

}  // namespace sdk_test
