#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/BoardCommands.h"
#include "core/Branch.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "tests/support/Harness.h"

namespace testing_support {

using engine::automation::Json;

// The headless world a scene test starts from: preferences in memory, the source assets and the
// built content, a 540 x 960 screen, a fixed random seed and the automation events recorded.
inline void OpenTestWorld(std::uint32_t seed) {
    engine::Preferences::OpenInMemory();
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
    engine::Screen::SetSize(540, 960);
    engine::Random::Seed(seed);
    engine::automation::SetRecording(true);
}

// The automation events a test has seen, kept in order and counted.
class EventLog {
public:
    Json events = Json::array();

    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }
    void ClearEvents() {
        engine::automation::TakeEvents();
        events = Json::array();
    }
    // Game events and popups of that name.
    int CountEvents(const std::string& name) {
        return Count([&](const Json& e) {
            return (e["kind"] == "game" && e.value("event", "") == name) ||
                   (e["kind"] == "popup" && e.value("name", "") == name);
        });
    }
    int CountSounds(const std::string& id) {
        return Count([&](const Json& e) { return e["kind"] == "sound" && e.value("id", "") == id; });
    }
    bool SawSound(const std::string& id) { return CountSounds(id) > 0; }
    // Log lines containing `text`.
    int CountLogs(const std::string& text) {
        return Count(
            [&](const Json& e) { return e["kind"] == "log" && e.dump().find(text) != std::string::npos; });
    }

private:
    template <class Pred>
    int Count(Pred pred) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (pred(e)) ++n;
        return n;
    }
};

// A game scene on a level file of the test's choosing, with a fresh player record, driven through
// the automation commands at 1/60 s. Derived fixtures pick the level files and the seed.
class BoardScene : public ::testing::Test, public EventLog {
protected:
    // Opens the world and gives the scene a fresh player; call first from SetUp.
    void OpenBoardWorld(std::uint32_t seed) {
        OpenTestWorld(seed);
        player = std::make_unique<Velloran::PlayerDataSO>();
        player->InitData();
        Velloran::Progress::UsePlayer(player.get());
        Velloran::RegisterBoardCommands();
    }
    void TearDown() override {
        engine::automation::SetRecording(false);
        harness.reset();
        Velloran::Progress::UsePlayer(nullptr);
        Velloran::LevelFiles::Clear();
    }

    // Builds the scene on `level` and lets the branches slide in.
    void StartAt(int level) {
        player->CurrentLevel = level;
        Velloran::BuildGameScene();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    Json Cmd(const Json& command) {
        auto* handler = engine::automation::Find(command.at("cmd").get<std::string>());
        if (!handler) throw std::runtime_error("no command " + command.dump());
        return (*handler)(command);
    }
    void Tap(int branch) { Cmd({{"cmd", "tap"}, {"branch", branch}}); }
    Json State() { return Cmd({{"cmd", "state"}}); }

    Velloran::GameMgr& Mgr() { return *Velloran::GameMgr::Instance(); }
    Velloran::Branch& B(int i) { return *Velloran::GameSpawner::Branches().at(static_cast<std::size_t>(i)); }

    std::unique_ptr<Velloran::PlayerDataSO> player;
    std::unique_ptr<Harness> harness = std::make_unique<Harness>();
};

}  // namespace testing_support
