/*
 * Gives the shell tests a small world whose sounds, preferences, analytics and log they can
 * control and read back. SetUp puts the process-wide pieces in place, registers silent clips of
 * known length and then builds the harness; TearDown drops the harness first and undoes
 * process-wide settings after it. Recorded automation events gather in one vector, which Count and
 * Last top up through Drain before they search it, so a result covers the whole test unless the
 * test clears that vector. Error lines arrive in a second vector through the log listener.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/JsonDataService.h"
#include "engine/audio/AudioClip.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/platform/Device.h"
#include "engine/render/Screen.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "shell/AssetReferences.h"
#include "shell/AudioManager.h"
#include "tests/support/AnalyticsFakes.h"
#include "tests/support/Harness.h"

namespace shell_test {

using engine::automation::Json;
using Id = AudioManager::SoundID;
using Type = AudioManager::SoundType;

using TempFolder = testing_support::TempFolder;
using testing_support::AfValues;
using testing_support::Params;

// Clip lengths the tests rely on: one second unless listed; SFX_DONE_FUN has no clip at all.
inline float ClipLength(Id id) {
    // Tests add these lengths up: a 2 s warning stopped at 0.5 s still has its old end at 2 s,
    // inside the 3 s SFX_COMPLETE that follows it. Changing a value here moves the times they wait
    // for.
    switch (id) {
        case Id::SFX_BOOM_WARNING:
            return 2.0f;
        case Id::SFX_COMPLETE:
            return 3.0f;
        case Id::SFX_CLICK:
            return 0.2f;
        case Id::BGM:
            return 4.0f;
        default:
            return 1.0f;
    }
}

// The sound list with silent clips of known lengths, so timings do not depend on the built content.
inline void UseSilentSounds() {
    engine::Templates::Register(AssetReferences::TEMPLATE, [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("AssetReferences", parent, false);
        auto* refs = go->AddComponent<AssetReferences>();
        refs->audioMixer = AssetReferences::MakeMixer();
        for (Id id : AudioManager::AllIds()) {
            if (id == Id::SFX_DONE_FUN) continue;
            std::string name(AudioManager::Name(id));
            // std::tolower is undefined for a negative char, hence the cast to unsigned char
            // first.
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // rfind from position 0 can match only a prefix, so bgm_home goes to the BGM channel
            // and sfx_cat1 to SFX.
            refs->audioClipReferences.push_back({name.rfind("bgm", 0) == 0 ? Type::BGM : Type::SFX, id,
                                                 engine::AudioClip::Silent(name, ClipLength(id)), 0.8f});
        }
        // Activated last, so nothing that runs on activation can see a missing mixer or a
        // half-filled list.
        go->SetActive(true);
        return go;
    });
}

// Headless world, in-memory preferences, recorded automation events, captured error lines and fake
// analytics clients with the typed pipeline open (as after the first remote fetch).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Screen::SetSize(540, 960);
        engine::automation::SetRecording(true);
        // The result is dropped: this empties whatever an earlier test left recorded.
        engine::automation::TakeEvents();
        // The listener captures this, so TearDown must clear it before the fixture is destroyed.
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view message) {
            if (level == engine::Log::Level::Error) errors.emplace_back(message);
        });
        // Any save the data manager makes lands in this test's own folder.
        Velloran::JsonDataService::SetPersistentDataPath(dataFolder.Path());
        UseSilentSounds();
        harness = std::make_unique<testing_support::Harness>();
        engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
        analytics = testing_support::InstallFakeAnalytics();
        KorvexAnalyticTracker::FirebaseReady = true;
    }
    void TearDown() override {
        harness.reset();
        engine::Device::ClearOverrides();
        engine::Log::SetListener(nullptr);
        engine::automation::SetRecording(false);
        Velloran::Progress::UsePlayer(nullptr);
        Velloran::LevelFiles::Clear();
    }

    // Events since the last call, appended to `events`.
    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }
    // Counts over the gathered events, not just the new ones. With no key the kind alone decides.
    // With a key, contains has to come before the index, because indexing a missing key of a
    // non-const Json inserts null, which would equal the default value.
    int Count(const std::string& kind, const std::string& key = {}, const Json& value = nullptr) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (e.value("kind", "") == kind && (key.empty() || (e.contains(key) && e[key] == value))) ++n;
        return n;
    }
    // Searches from the newest event back; a null Json means that no such event was recorded.
    Json Last(const std::string& kind) {
        Drain();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("kind", "") == kind) return *it;
        return nullptr;
    }
    // The screen names of the "screen_view" events, in order.
    std::vector<std::string> Screens() const {
        std::vector<std::string> out;
        for (const auto* e : analytics->Named("screen_view"))
            if (auto name = e->Value("screen_name")) out.push_back(std::get<std::string>(*name));
        return out;
    }
    bool LoggedError(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    TempFolder dataFolder;
    std::unique_ptr<testing_support::Harness> harness;
    std::vector<Json> events;
    std::vector<std::string> errors;
    std::shared_ptr<testing_support::AnalyticsRecord> analytics;
};

}  // namespace shell_test
