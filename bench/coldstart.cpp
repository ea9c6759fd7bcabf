// From the start of the app to the first frame of the game scene with a level built: the boot scene,
// the progress and both level lists, the background scene load and the switch behind the fade, on
// the null backend with no minimum loading time. A later launch (no intro), as most starts are.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Outbound.h"
#include "data/JsonDataService.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "shell/SceneMgr.h"
#include "shell/ShellScenes.h"

namespace {

namespace fs = std::filesystem;

// The built content sits beside the benchmarks in the build folder.
fs::path ContentFolder() {
    if (const char* env = std::getenv("VELLORAN_CONTENT"); env && *env) return env;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

// The shipped level files when they exist, else the small fixture the tests use.
fs::path AssetFolder(const fs::path& scratch) {
    fs::path shipped = fs::path(VELLORAN_SOURCE_DIR) / "assets";
    if (fs::exists(shipped / "data/levels.json") && fs::exists(shipped / "data/challenge_levels.json"))
        return shipped;
    fs::create_directories(scratch / "data");
    for (const char* f : {"shell_skeletons.json", "audio.json"})
        fs::copy_file(shipped / "data" / f, scratch / "data" / f, fs::copy_options::overwrite_existing);
    for (const char* f : {"levels.json", "challenge_levels.json"})
        fs::copy_file(fs::path(VELLORAN_SOURCE_DIR) / "tests/data/core" / f, scratch / "data" / f,
                      fs::copy_options::overwrite_existing);
    return scratch;
}

bool LevelOnScreen() {
    return engine::World::Get().ActiveScene().Name() == "Game" && Velloran::GameMgr::HasInstance() &&
           !Velloran::GameSpawner::Branches().empty();
}

void BM_ColdStartToFirstGameFrame(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "velloran-coldstart-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    fs::path scratch = pattern;
    engine::Resources::SetAssetRoot(AssetFolder(scratch / "assets"));
    engine::Resources::SetContentRoot(ContentFolder());
    fs::create_directories(scratch / "save");
    Velloran::JsonDataService::SetPersistentDataPath(scratch / "save");
    Velloran::RegisterShellScenes();
    Velloran::Boot::SetMinLoadingTime(0);
    engine::Log::SetEnabled(false);

    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::World::Reset();
        Velloran::Outbound::UsePlayer(nullptr);
        Velloran::LevelFiles::Clear();
        engine::Preferences::OpenInMemory();
        engine::Preferences::SetInt("isFirst", 1);
        state.ResumeTiming();

        engine::World::Get().LoadSceneImmediate(static_cast<int>(Velloran::SceneIndexes::Preload));
        frames = 0;
        while (!LevelOnScreen() && frames < 100000) {
            engine::World::Get().Step(1.0 / 60.0);
            ++frames;
        }
        if (!LevelOnScreen()) {
            state.SkipWithError("the game scene never showed a level");
            break;
        }
    }
    engine::World::Reset();
    Velloran::Outbound::UsePlayer(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ec;
    fs::remove_all(scratch, ec);
}
BENCHMARK(BM_ColdStartToFirstGameFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
