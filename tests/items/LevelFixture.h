#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/BoardCommands.h"
#include "core/Branch.h"
#include "core/Cat.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "core/ScreenShape.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

using engine::automation::Json;

// A game scene on the obstacle fixture levels (tests/data/items/levels.json), loaded without the
// file check so that records with faulty positions reach the spawner, driven through the
// automation commands at 1/60 s.
class ItemLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Screen::SetSize(540, 960);
        engine::Random::Seed(4321);
        auto loaded = LoadMapData(VELLORAN_TEST_DATA_DIR "/items/levels.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        LevelFiles::Use(std::make_shared<const MapData>(loaded.Value()), nullptr);
        player = std::make_unique<PlayerDataSO>();
        player->InitData();
        Progress::UsePlayer(player.get());
        RegisterBoardCommands();
        engine::automation::SetRecording(true);
    }

    void TearDown() override {
        engine::automation::SetRecording(false);
        harness.reset();
        Progress::UsePlayer(nullptr);
        LevelFiles::Clear();
    }

    void StartAt(int level) {
        player->CurrentLevel = level;
        BuildGameScene();
        harness->Frames(1);
        harness->Seconds(1.1);
    }

    Json Cmd(const Json& command) {
        auto* handler = engine::automation::Find(command.at("cmd").get<std::string>());
        if (!handler) throw std::runtime_error("no command " + command.dump());
        return (*handler)(command);
    }
    Json State() { return Cmd({{"cmd", "state"}}); }
    void Tap(int branch) { Cmd({{"cmd", "tap"}, {"branch", branch}}); }
    // One move from `from` to `to`, and time for the cats to land.
    void Move(int from, int to, double settle = 1.0) {
        Tap(from);
        Tap(to);
        harness->Seconds(settle);
    }

    // One move of the run on branch `at` to the other of the two shuttle branches 2 and 3.
    void Shuttle(int& at, double settle = 1.0) {
        int to = at == 2 ? 3 : 2;
        Move(at, to, settle);
        at = to;
    }

    GameMgr& Mgr() { return *GameMgr::Instance(); }
    Branch& B(int i) { return *GameSpawner::Branches().at(static_cast<std::size_t>(i)); }

    int CountEvents(const std::string& name) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if ((e["kind"] == "game" && e.value("event", "") == name) ||
                (e["kind"] == "popup" && e.value("name", "") == name))
                ++n;
        return n;
    }
    int CountSounds(const std::string& id) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (e["kind"] == "sound" && e.value("id", "") == id) ++n;
        return n;
    }
    // Log lines recorded since the start containing `text`.
    int CountLogs(const std::string& text) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (e["kind"] == "log" && e.dump().find(text) != std::string::npos) ++n;
        return n;
    }
    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }

    std::unique_ptr<PlayerDataSO> player;
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    Json events = Json::array();
};

}  // namespace Velloran::testing
