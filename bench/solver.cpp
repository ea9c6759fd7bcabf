// Solver speed on shipped records across the difficulty range, the cost of solving both files, and
// the game's largest common boards (nine colours of four, packed) solved and proven dead, in the
// solver and through `velloran-levels stats`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/rules/LevelPuzzle.h"
#include "core/rules/Solver.h"
#include "data/LevelData.h"
#include "engine/io/AtomicFile.h"

extern char** environ;

namespace {

using namespace Velloran;
namespace fs = std::filesystem;

const MapData& Shipped(const char* name) {
    static MapData normal;
    static MapData challenge;
    MapData& slot = std::string(name) == "levels.json" ? normal : challenge;
    if (slot.maps.empty()) {
        auto data = LoadMapData(std::string(VELLORAN_SOURCE_DIR) + "/assets/data/" + name);
        if (!data) {
            std::fprintf(stderr, "%s\n", data.Error().c_str());
            std::abort();
        }
        slot = std::move(data.Value());
    }
    return slot;
}

Rules::Puzzle PuzzleOf(const char* file, int index) {
    const auto& data = Shipped(file);
    const bool challenge = std::string(file) != "levels.json";
    auto p = Rules::PuzzleFromLevel(data.maps.at(static_cast<std::size_t>(index)),
                                    challenge ? Rules::PlayRule::Challenge : Rules::PlayRule::Normal);
    if (!p) {
        std::fprintf(stderr, "%s\n", p.Error().c_str());
        std::abort();
    }
    return p.Value();
}

void Report(benchmark::State& state, std::size_t states) {
    state.counters["states"] = static_cast<double>(states);
    state.counters["states_per_s"] = benchmark::Counter(
        static_cast<double>(states) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Any solution: what verify and the autoplayer use.
void BM_SolveAny(benchmark::State& state, const char* file, int index) {
    const Rules::Puzzle p = PuzzleOf(file, index);
    const Rules::SolverLimits limits{300'000, 0};
    std::size_t states = 0;
    for (auto _ : state) {
        const auto r = Rules::Solve(p, limits);
        states = r.StatesExplored;
        benchmark::DoNotOptimize(r.Moves.data());
    }
    Report(state, states);
}

// Breadth-first for a shortest solution, capped: the generator's measure.
void BM_SolveShortest(benchmark::State& state, const char* file, int index) {
    const Rules::Puzzle p = PuzzleOf(file, index);
    const Rules::SolverLimits limits{100'000, 100'000};
    std::size_t states = 0;
    for (auto _ : state) {
        const auto r = Rules::Solve(p, limits);
        states = r.StatesExplored;
        benchmark::DoNotOptimize(r.Moves.data());
    }
    Report(state, states);
}

// Solving every record of both shipped files, the bulk of `velloran-levels verify` on one thread.
void BM_SolveBothFiles(benchmark::State& state) {
    const Rules::SolverLimits limits{300'000, 0};
    std::size_t states = 0;
    for (auto _ : state) {
        states = 0;
        for (const char* file : {"levels.json", "challenge_levels.json"}) {
            const auto& data = Shipped(file);
            for (std::size_t i = 0; i < data.maps.size(); ++i) {
                const auto r = Rules::Solve(PuzzleOf(file, static_cast<int>(i)), limits);
                states += r.StatesExplored;
            }
        }
    }
    Report(state, states);
}

// The dealt boards of the solver corpus (tests/data/rules) of one shape.
struct Shape {
    int Branches = 0;
    int Capacity = 0;  // 0: any
    int Colours = 0;   // 0: any
    int Empty = -1;    // -1: any
};

std::vector<LevelData> CorpusBoards(const Shape& shape) {
    static const MapData corpus = [] {
        auto data = LoadMapData(std::string(VELLORAN_SOURCE_DIR) + "/tests/data/rules/solver_corpus.json");
        if (!data) {
            std::fprintf(stderr, "%s\n", data.Error().c_str());
            std::abort();
        }
        return std::move(data.Value());
    }();
    std::vector<LevelData> out;
    for (const LevelData& r : corpus.maps) {
        std::set<int> colours;
        int empty = 0;
        for (const auto& b : r.branches) {
            const auto cats = Rules::CatsFromSlots(b.branch);
            colours.insert(cats.begin(), cats.end());
            empty += cats.empty() ? 1 : 0;
        }
        if (r.modes.empty() && r.numberOfBranches() == shape.Branches &&
            (shape.Capacity == 0 || r.maxCatPerBranch() == shape.Capacity) &&
            (shape.Colours == 0 || static_cast<int>(colours.size()) == shape.Colours) &&
            (shape.Empty < 0 || empty == shape.Empty)) {
            out.push_back(r);
        }
    }
    return out;
}

// Nine colours of four on full branches and `empty` empty ones: the corpus holds the same deals
// with two empty branches and with one.
std::vector<LevelData> Packed(int empty) {
    return CorpusBoards({9 + empty, 4, 9, empty});
}

// One board per iteration, in turn: the time is a board's mean.
void SolveInTurn(benchmark::State& state, const std::vector<LevelData>& boards, Rules::PlayRule rule,
                 Rules::SolverLimits limits) {
    std::vector<Rules::Puzzle> puzzles;
    for (const LevelData& r : boards) puzzles.push_back(Rules::PuzzleFromLevel(r, rule).Value());
    if (puzzles.empty()) {
        state.SkipWithError("no such boards in the corpus");
        return;
    }
    std::size_t next = 0, solved = 0, count = 0;
    for (auto _ : state) {
        const auto r = Rules::Solve(puzzles[next], limits);
        benchmark::DoNotOptimize(r.Moves.data());
        solved += r.Outcome == Rules::Verdict::Solved ? 1 : 0;
        ++count;
        next = (next + 1) % puzzles.size();
    }
    state.counters["boards"] = static_cast<double>(puzzles.size());
    state.counters["solved_share"] =
        static_cast<double>(solved) / static_cast<double>(std::max<std::size_t>(count, 1));
}

// The challenge rule, as the goals of the solver are set.
void BM_Packed(benchmark::State& state, int empty, Rules::SolverLimits limits) {
    SolveInTurn(state, Packed(empty), Rules::PlayRule::Challenge, limits);
}

// The largest boards a level file accepts: fourteen branches of six to eight.
void BM_Largest(benchmark::State& state, Rules::PlayRule rule) {
    std::vector<LevelData> boards;
    for (int capacity = 6; capacity <= LevelLimits::MAX_CAPACITY; ++capacity) {
        auto more = CorpusBoards({LevelLimits::MAX_BRANCHES, capacity});
        boards.insert(boards.end(), more.begin(), more.end());
    }
    SolveInTurn(state, boards, rule, {300'000, 0});
}

// The level tool beside this benchmark in the build folder, or VELLORAN_LEVELS_TOOL.
fs::path LevelTool() {
    if (const char* env = std::getenv("VELLORAN_LEVELS_TOOL"); env && *env) return env;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() /
           "tools/levels/velloran-levels";
}

// Seconds of one `velloran-levels stats FILE -j 1`, its output thrown away; negative on failure.
double RunStats(const fs::path& tool, const fs::path& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string toolText = tool.string(), fileText = file.string();
    std::string stats = "stats", jobs = "-j", one = "1";
    char* argv[] = {const_cast<char*>(toolText.c_str()),
                    stats.data(),
                    const_cast<char*>(fileText.c_str()),
                    jobs.data(),
                    one.data(),
                    nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, toolText.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The one-empty boards, repeated, as a challenge file through the level tool: a board's share of the
// run (reading, solving, printing) is the run over many boards less the run over one (the start-up),
// over the boards added.
void BM_StatsOneEmpty(benchmark::State& state) {
    const fs::path tool = LevelTool();
    if (!fs::exists(tool)) {
        state.SkipWithError("build velloran-levels first");
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "velloran-stats-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path scratch = pattern;
    const auto boards = Packed(1);
    constexpr int MANY = 600;
    auto write = [&](int count) {
        MapData data;
        for (int i = 0; i < count; ++i) {
            LevelData r = boards[static_cast<std::size_t>(i) % boards.size()];
            r.level = i + 1;  // level 1 first: the challenge series
            r.time = 60.0f;
            data.maps.push_back(std::move(r));
        }
        const fs::path path = scratch / ("stats-" + std::to_string(count) + ".json");
        if (!engine::WriteFileAtomic(path, WriteMapData(data))) std::abort();
        return path;
    };
    const fs::path one = write(1), many = write(MANY);
    for (auto _ : state) {
        const double a = RunStats(tool, one), b = RunStats(tool, many);
        if (a < 0 || b < 0) {
            state.SkipWithError("velloran-levels stats failed");
            break;
        }
        state.SetIterationTime(std::max(0.0, b - a) / (MANY - 1));
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

constexpr Rules::SolverLimits ANY_SOLUTION{300'000, 0};

BENCHMARK_CAPTURE(BM_Packed, two_empty_any, 2, ANY_SOLUTION)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Packed, one_empty_any, 1, ANY_SOLUTION)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Packed, one_empty_default, 1, Rules::SolverLimits{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Largest, normal, Rules::PlayRule::Normal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Largest, challenge, Rules::PlayRule::Challenge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatsOneEmpty)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveAny, level_5, "levels.json", 5);
BENCHMARK_CAPTURE(BM_SolveAny, level_50, "levels.json", 50);
BENCHMARK_CAPTURE(BM_SolveAny, level_142_bomb, "levels.json", 142);
BENCHMARK_CAPTURE(BM_SolveAny, level_300, "levels.json", 300);
BENCHMARK_CAPTURE(BM_SolveAny, level_600, "levels.json", 600);
BENCHMARK_CAPTURE(BM_SolveAny, level_900, "levels.json", 900);
BENCHMARK_CAPTURE(BM_SolveAny, challenge_100, "challenge_levels.json", 99);
BENCHMARK_CAPTURE(BM_SolveAny, challenge_250, "challenge_levels.json", 249);
BENCHMARK_CAPTURE(BM_SolveShortest, level_5, "levels.json", 5);
BENCHMARK_CAPTURE(BM_SolveShortest, level_50, "levels.json", 50);
BENCHMARK_CAPTURE(BM_SolveShortest, level_142_bomb, "levels.json", 142);
BENCHMARK_CAPTURE(BM_SolveShortest, level_300, "levels.json", 300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveBothFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
