// From the start of the app to the first frame of the game scene with a level built: the boot scene,
// the progress and both level lists, the background scene load and the switch behind the fade, on
// the null backend with no minimum loading time. A later launch (no intro), as most starts are.
// Once in this process (the game's own work), once as a whole process of the real executable (the
// loader and the libraries too) against `velloran --version` in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/GameScene.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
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
        Velloran::Progress::UsePlayer(nullptr);
        Velloran::LevelFiles::Clear();
        engine::Preferences::OpenInMemory();
        engine::Preferences::SetInt("isFirst", 1);
        state.ResumeTiming();

        engine::World::Get().LoadSceneImmediate(static_cast<int>(Velloran::SceneIndexes::Preload));
        frames = 0;
        while (!Velloran::LevelOnScreen() && frames < 100000) {
            engine::World::Get().Step(1.0 / 60.0);
            ++frames;
        }
        if (!Velloran::LevelOnScreen()) {
            state.SkipWithError("the game scene never showed a level");
            break;
        }
    }
    engine::World::Reset();
    Velloran::Progress::UsePlayer(nullptr);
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

double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

extern "C" char** environ;

struct Run {
    double Started = 0;  // steady-clock ms just before the spawn
    double Ended = 0;    // ... once it exited
    int Status = -1;
    std::string Out;
};

// Runs `exe` with `args`, its standard output read to the end, standard error dropped.
std::optional<Run> Spawn(const std::vector<std::string>& args, std::string exe = VELLORAN_GAME_EXECUTABLE) {
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    run.Started = SteadyMs();
    int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.Out.append(buffer, std::size_t(n));
    close(out[0]);
    waitpid(pid, &run.Status, 0);
    run.Ended = SteadyMs();
    return run;
}

// The whole process, a later launch on the null backend, to the first game frame with a level built
// (the game's own start-up report), with `velloran --version` run just before each launch: the cost
// of starting any process of ours on this machine at this moment. The counters split the launch:
// before main (loader and libraries), content (backend, boot scene, catalogues, skeletons, progress),
// level lists (read and parse both files), first frame (scene switch and level build).
void BM_WholeProcessToFirstGameFrame(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "velloran-coldstart-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::vector<std::string> game = {"--backend",       "null", "--data-dir",         pattern,
                                           "--seed",          "1",    "--min-loading-time", "0",
                                           "--startup-report"};
    // The first launch plays the intro and leaves the profile every later launch starts from.
    if (auto first = Spawn(game); !first || first->Status != 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    double version = 0, total = 0, beforeMain = 0, content = 0, levels = 0, frame = 0;
    for (auto _ : state) {
        auto v = Spawn({"--version"});
        auto g = Spawn(game);
        if (!v || !g || v->Status != 0 || g->Status != 0) {
            state.SkipWithError("a launch failed");
            break;
        }
        auto report = nlohmann::json::parse(g->Out, nullptr, false);
        if (!report.is_object() || !report["frame"].is_number()) {
            state.SkipWithError("no start-up report");
            break;
        }
        const double main = report["main"], c = report["content"], l = report["levels"], f = report["frame"];
        state.SetIterationTime((f - g->Started) / 1000.0);
        version += v->Ended - v->Started;
        total += f - g->Started;
        beforeMain += main - g->Started;
        content += c - main;
        levels += l - c;
        frame += f - l;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["version_ms"] = version / n;
        state.counters["x_version"] = total / version;
        state.counters["before_main_ms"] = beforeMain / n;
        state.counters["content_ms"] = content / n;
        state.counters["levels_ms"] = levels / n;
        state.counters["first_frame_ms"] = frame / n;
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_WholeProcessToFirstGameFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The level tool's start-up: it loads no library of pictures, text or sound until it draws.
void BM_LevelToolStartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto run = Spawn({"--help"}, VELLORAN_LEVEL_TOOL);
        if (!run || run->Status != 0) {
            state.SkipWithError("the level tool did not start");
            break;
        }
        state.SetIterationTime((run->Ended - run->Started) / 1000.0);
    }
}
BENCHMARK(BM_LevelToolStartUp)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
