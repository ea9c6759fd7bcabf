#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"

namespace {

using namespace Velloran;

// The board benchmark's 14 branches of 8 (60 cats of seven colours), once per obstacle mode with
// the largest set the game ships for it: two bombs, two cages, a prison and its two keys, two ice
// blocks and two sleeping cats, each lock with its key.
std::shared_ptr<const MapData> Levels() {
    MapData map;
    for (int mode = 0; mode < GAME_MODE_COUNT; ++mode) {
        LevelData level;
        level.level = mode;
        for (int b = 0; b < 14; ++b) {
            BranchData row;
            for (int s = 0; s < 8; ++s) row.branch.push_back(b < 12 && s < 5 ? (b * 5 + s) % 12 % 7 : -1);
            level.branches.push_back(row);
        }
        Mode m;
        m.modeIndex = mode;
        if (mode == static_cast<int>(GameMode::Boom)) {
            m.keys = {ItemPos(0, 4), ItemPos(1, 4)};
            m.modeCounts = {25, 30};
        } else if (mode == static_cast<int>(GameMode::Prison)) {
            m.items = {ItemPos(2, 0)};
            m.keys = {ItemPos(5, 4), ItemPos(6, 4)};
        } else {
            m.items = {ItemPos(0, 0), ItemPos(1, 0)};
            m.keys = {ItemPos(7, 4), ItemPos(8, 4)};
        }
        level.modes.push_back(m);
        map.maps.push_back(level);
    }
    return std::make_shared<const MapData>(map);
}

struct Scene {
    PlayerDataSO player;
    Scene() {
        engine::World::Reset();
        engine::Log::SetEnabled(false);
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        player.InitData();
        Progress::UsePlayer(&player);
        LevelFiles::Use(Levels(), nullptr);
        BuildGameScene();
        for (int i = 0; i < 71; ++i) engine::World::Get().Step(1.0 / 60);
    }
    ~Scene() {
        engine::World::Reset();
        Progress::UsePlayer(nullptr);
        LevelFiles::Clear();
        engine::Log::SetEnabled(true);
    }
};

// Building a level with its obstacles: branches and cats as in the board benchmark, then the
// items taken from their pools, hung, skinned and wired.
void BM_CreateLevelWithItems(benchmark::State& state) {
    Scene scene;
    auto* mgr = GameMgr::Instance();
    int level = static_cast<int>(state.range(0));
    scene.player.CurrentLevel = level;
    for (auto _ : state) {
        mgr->ClearLevel();
        for (int i = 0; i < 32; ++i) engine::World::Get().Step(1.0 / 60);
        auto start = std::chrono::steady_clock::now();
        mgr->CreateLevel(level);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (mgr->ItemCount() != 2) state.SkipWithError("obstacles were not placed");
    }
}
BENCHMARK(BM_CreateLevelWithItems)
    ->DenseRange(0, GAME_MODE_COUNT - 1)
    ->UseManualTime()
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
