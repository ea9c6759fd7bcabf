// Solver speed on shipped records across the difficulty range, and the cost of solving both files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/rules/LevelPuzzle.h"
#include "core/rules/Solver.h"
#include "data/LevelData.h"

namespace {

using namespace Velloran;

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
