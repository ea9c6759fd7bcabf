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
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/platform/Device.h"
#include "engine/render/Screen.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "tests/support/AnalyticsFakes.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

using engine::automation::Json;

// Level 8 of the fixture: b0 [0,0,1,1], b1 [1,1], b2 [0,0], b3 empty.
constexpr int BASIC = 8;

// A game scene on the fixture levels (tests/data/core/levels.json), driven through the
// automation commands at 1/60 s, with fake analytics clients and the typed pipeline open.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Screen::SetSize(540, 960);
        engine::Random::Seed(1234);
        auto status = SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                    VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        ASSERT_TRUE(status.Ok()) << status.Error();
        player = std::make_unique<PlayerDataSO>();
        player->InitData();
        Progress::UsePlayer(player.get());
        RegisterBoardCommands();
        engine::automation::SetRecording(true);
        engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
        analytics = testing_support::InstallFakeAnalytics();
        KorvexAnalyticTracker::FirebaseReady = true;
    }

    void TearDown() override {
        engine::automation::SetRecording(false);
        engine::Device::ClearOverrides();
        harness.reset();
        Progress::UsePlayer(nullptr);
        LevelFiles::Clear();
    }

    // Builds the scene on `level` and lets the branches slide in.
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
    void Tap(int branch) { Cmd({{"cmd", "tap"}, {"branch", branch}}); }
    Json State() { return Cmd({{"cmd", "state"}}); }

    GameMgr& Mgr() { return *GameMgr::Instance(); }
    Branch& B(int i) { return *GameSpawner::Branches().at(static_cast<std::size_t>(i)); }
    std::vector<int> Colours(int i) { return B(i).Colours(); }

    // Game events raised since the last call, by name.
    int CountEvents(const std::string& name) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if ((e["kind"] == "game" && e.value("event", "") == name) ||
                (e["kind"] == "popup" && e.value("name", "") == name))
                ++n;
        return n;
    }
    bool SawSound(const std::string& id) {
        Drain();
        for (auto& e : events)
            if (e["kind"] == "sound" && e.value("id", "") == id) return true;
        return false;
    }
    void ClearEvents() {
        engine::automation::TakeEvents();
        events = Json::array();
    }

    std::unique_ptr<PlayerDataSO> player;
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    Json events = Json::array();
    std::shared_ptr<testing_support::AnalyticsRecord> analytics;

    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }
};

}  // namespace Velloran::testing
