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
#include "tests/support/BoardScene.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

using engine::automation::Json;

// A game scene on the obstacle fixture levels (tests/data/items/levels.json), loaded without the
// file check so that records with faulty positions reach the spawner.
class ItemLevelTest : public testing_support::BoardScene {
protected:
    void SetUp() override {
        OpenBoardWorld(4321);
        auto loaded = LoadMapData(VELLORAN_TEST_DATA_DIR "/items/levels.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        LevelFiles::Use(std::make_shared<const MapData>(loaded.Value()), nullptr);
    }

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
};

}  // namespace Velloran::testing
