/*
 * Times creating a large level and playing a move on it, both through the complete game scene.
 * Scene installs an in-memory player and a generated level, builds the game and steps it past its
 * opening; its destructor takes that global state down again. The benchmarks then drive GameMgr
 * and its controller, stepping the world by hand, so a Scene must be alive while they use those
 * pointers.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Branch.h"
#include "core/GameController.h"
#include "core/GameMgr.h"
#include "core/GameScene.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"

namespace {

using namespace Velloran;

// 14 branches of 8: seven colours fill 7 branches' worth, spread over 12 branches, 2 left empty.
std::shared_ptr<const MapData> BigLevel() {
    MapData map;
    LevelData level;
    level.level = 0;
    for (int b = 0; b < 14; ++b) {
        BranchData row;
        // -1 marks a free place. Branch 1 gets (5..9) % 12 % 7, which is colours 5, 6, 0, 1, 2,
        // followed by three free places.
        for (int s = 0; s < 8; ++s) row.branch.push_back(b < 12 && s < 5 ? (b * 5 + s) % 12 % 7 : -1);
        level.branches.push_back(row);
    }
    map.maps.push_back(level);
    return std::make_shared<const MapData>(map);
}

struct Scene {
    PlayerDataSO player;
    Scene() {
        engine::World::Reset();
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        player.InitData();
        Progress::UsePlayer(&player);
        LevelFiles::Use(BigLevel(), nullptr);
        BuildGameScene();
        engine::World::Get().Step(1.0 / 60);
        for (int i = 0; i < 70; ++i) engine::World::Get().Step(1.0 / 60);
    }
    ~Scene() {
        // The world goes first, while player and level are still installed. Progress holds a
        // pointer to the player member, so it is cleared before that member dies.
        engine::World::Reset();
        Progress::UsePlayer(nullptr);
        LevelFiles::Clear();
    }
};

// Building the level: branches out of the pool, 60 cats spawned and skinned, slide-ins started.
void BM_CreateLevel14x8(benchmark::State& state) {
    Scene scene;
    auto* mgr = GameMgr::Instance();
    for (auto _ : state) {
        mgr->ClearLevel();
        for (int i = 0; i < 32; ++i) engine::World::Get().Step(1.0 / 60);  // slide out, back to the pools
        // Only CreateLevel is between the two clock reads; clearing the old level and its 32
        // frames stay out of the result.
        auto start = std::chrono::steady_clock::now();
        mgr->CreateLevel(0);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
// The iteration count is fixed because each pass also spends those untimed frames.
BENCHMARK(BM_CreateLevel14x8)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// One move from tap to landing: select, move, every frame of the jump, back again.
void BM_FullMoveFrames(benchmark::State& state) {
    Scene scene;
    auto* controller = GameMgr::Instance()->Controller();
    const auto& b = GameSpawner::Branches();
    Branch* from = b[0];
    Branch* to = b[12];  // empty
    for (auto _ : state) {
        controller->HandleClickedBranch(from);
        controller->HandleClickedBranch(to);
        // This is checked before any frame runs: the branch has to hold its cats right after the
        // second tap, and the frames below only play the jump.
        if (to->IsEmpty()) {
            state.SkipWithError("the move did not happen");
            break;
        }
        for (int i = 0; i < 60; ++i) engine::World::Get().Step(1.0 / 60);
        std::swap(from, to);
    }
}
BENCHMARK(BM_FullMoveFrames)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
