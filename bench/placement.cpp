// What drawing a level's scheduled obstacles costs the main thread: one plain draw, as the game drew
// before it checked placements, against the winnable draw (solved, redrawn when it cannot be won), per
// level build over every scheduled level of the shipped file from 142 to 2400.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "core/BoardMath.h"
#include "core/ItemPlacement.h"
#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"

namespace {

using namespace Velloran;

struct Scheduled {
    int Level = 0;
    Rules::Puzzle Board;
    BoardMath::ScheduledObstacle Obstacle;
};

const std::vector<Scheduled>& Levels(bool locksOnly) {
    static std::vector<Scheduled> all, locks;
    if (all.empty()) {
        auto data = LoadMapData(std::string(VELLORAN_SOURCE_DIR) + "/assets/data/levels.json");
        if (!data) {
            std::fprintf(stderr, "%s\n", data.Error().c_str());
            std::abort();
        }
        for (int level = 142; level <= 2400; ++level) {
            const auto& record =
                data.Value().maps.at(static_cast<std::size_t>(BoardMath::RecordIndexForLevel(level)));
            const auto obstacle = BoardMath::ObstacleSchedule(level);
            if (!record.modes.empty() || obstacle.Mode == GameMode::None) continue;
            auto board = Rules::PuzzleFromLevel(record, Rules::PlayRule::Normal);
            if (!board) std::abort();
            all.push_back({level, board.Value(), obstacle});
            if (obstacle.Mode != GameMode::Boom) locks.push_back(all.back());
        }
    }
    return locksOnly ? locks : all;
}

// Times every scheduled level once per iteration and reports the median and the slowest level build.
template <class Draw>
void PerLevel(benchmark::State& state, bool locksOnly, Draw draw) {
    const auto& levels = Levels(locksOnly);
    std::vector<double> micros;
    std::mt19937 rng(7);
    auto range = [&](int a, int b) {
        return b <= a ? a : a + static_cast<int>(rng() % static_cast<unsigned>(b - a));
    };
    for (auto _ : state) {
        for (const auto& l : levels) {
            const auto start = std::chrono::steady_clock::now();
            auto placement = draw(l, range);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(placement);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

void BM_PlainDraw(benchmark::State& state) {
    PerLevel(state, state.range(0) == 1, [](const Scheduled& l, auto& range) {
        return ItemPlacement::GenerateItemPositions(Rules::BoardColours(l.Board),
                                                    static_cast<int>(l.Obstacle.Mode), l.Obstacle.ItemCount,
                                                    range, range);
    });
}

void BM_WinnableDraw(benchmark::State& state) {
    PerLevel(state, state.range(0) == 1, [](const Scheduled& l, auto& range) {
        return ItemPlacement::GenerateWinnablePositions(l.Board, static_cast<int>(l.Obstacle.Mode),
                                                        l.Obstacle.ItemCount, l.Obstacle.BombCounts, range,
                                                        range);
    });
}

// Argument 1: lock levels only (cage, ice, clock, prison); 0: bomb levels too.
BENCHMARK(BM_PlainDraw)->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinnableDraw)->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
