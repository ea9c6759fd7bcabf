/*
 * Prepares a world for board tests: fixture levels, a fixed network state and an analytics record
 * that tests can read. SetUp stops short of starting a level, so each test picks its own and then
 * taps, sends commands or lets time run.
 */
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
#include "engine/platform/Device.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "tests/support/AnalyticsFakes.h"
#include "tests/support/BoardScene.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

using engine::automation::Json;

// Level 8 of the fixture: b0 [0,0,1,1], b1 [1,1], b2 [0,0], b3 empty.
constexpr int BASIC = 8;

// A game scene on the fixture levels (tests/data/core/levels.json), with fake analytics clients
// and the typed pipeline open.
class BoardTest : public testing_support::BoardScene {
protected:
    void SetUp() override {
        OpenBoardWorld(1234);
        auto status = SetLevelFiles(VELLORAN_TEST_DATA_DIR "/core/levels.json",
                                    VELLORAN_TEST_DATA_DIR "/core/challenge_levels.json");
        // On failure this leaves SetUp; gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(status.Ok()) << status.Error();
        engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
        analytics = testing_support::InstallFakeAnalytics();
        KorvexAnalyticTracker::FirebaseReady = true;
    }
    void TearDown() override {
        // The override was set through a static call and does not end with this object, so it is
        // lifted here.
        engine::Device::ClearOverrides();
        BoardScene::TearDown();
    }

    std::vector<int> Colours(int i) { return B(i).Colours(); }

    // Null until SetUp has got past the level files.
    std::shared_ptr<testing_support::AnalyticsRecord> analytics;
};

}  // namespace Velloran::testing
