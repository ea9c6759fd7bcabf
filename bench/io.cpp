/*
 * Times the engine's small services: atomic file writes, the preference store, worker tasks and
 * random numbers. Preferences are shared by the whole process, so a benchmark that opens them in a
 * folder switches back to the in-memory store before deleting that folder. Saving is measured in
 * two ways: by an explicit save inside the loop, and by a world step that hands the write to a
 * worker, which is then waited for with the clock stopped.
 */
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/io/Tasks.h"

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}

// A save record is a few kilobytes of compact JSON.
void BM_WriteFileAtomic(benchmark::State& state) {
    auto folder = MakeFolder();
    std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        if (!engine::WriteFileAtomic(folder / "user.data", bytes)) state.SkipWithError("write failed");
    }
    std::filesystem::remove_all(folder);
}
// The sizes are 4,096 and 65,536 bytes: a typical save record and one sixteen times larger.
BENCHMARK(BM_WriteFileAtomic)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

void BM_PreferencesSetAndSave(benchmark::State& state) {
    auto folder = MakeFolder();
    (void)engine::Preferences::Open(folder);
    // Fifty other keys give the store a realistic size, so saving one changed value is not
    // measured on an almost empty file.
    for (int i = 0; i < 50; ++i) engine::Preferences::SetString("key_" + std::to_string(i), "value");
    int n = 0;
    for (auto _ : state) {
        // The counter makes the value differ on every pass, so there is always a change to save.
        engine::Preferences::SetInt("user_property_level", ++n);
        if (!engine::Preferences::Save()) state.SkipWithError("save failed");
    }
    engine::Preferences::OpenInMemory();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferencesSetAndSave)->Unit(benchmark::kMicrosecond);

// What a frame that changed a preference costs the main thread: the write itself is on a worker.
void BM_PreferencesFrameFlush(benchmark::State& state) {
    auto folder = MakeFolder();
    (void)engine::Preferences::Open(folder);
    for (int i = 0; i < 50; ++i) engine::Preferences::SetString("key_" + std::to_string(i), "value");
    int n = 0;
    for (auto _ : state) {
        engine::Preferences::SetInt("user_property_level", ++n);
        engine::World::Get().Step(1.0 / 60);
        state.PauseTiming();
        // Finishing the write and collecting it here, off the clock, means the next timed step
        // starts with no earlier write pending.
        engine::Tasks::WaitAll();
        engine::World::Get().Step(1.0 / 60);  // collects the finished write
        state.ResumeTiming();
    }
    engine::Preferences::OpenInMemory();
    std::filesystem::remove_all(folder);
}
// The count is fixed because the untimed waiting is invisible to the library, which would
// otherwise choose far more iterations and a much longer run.
BENCHMARK(BM_PreferencesFrameFlush)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PreferencesGet(benchmark::State& state) {
    engine::Preferences::OpenInMemory();
    for (int i = 0; i < 50; ++i) engine::Preferences::SetInt("key_" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Preferences::GetInt("key_25"));
}
BENCHMARK(BM_PreferencesGet);

// Worker hand-off and main-thread delivery of one small task.
void BM_TaskRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        int got = 0;
        // The callback writes to a local by reference, so it has to be delivered within the same
        // iteration: WaitAll finishes the work, then DeliverCompleted runs the callback on this
        // thread.
        engine::Tasks::Run([] { return 1; }).Then([&](int v) { got = v; });
        engine::Tasks::WaitAll();
        engine::Tasks::DeliverCompleted();
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_TaskRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RandomRange(benchmark::State& state) {
    // A fixed seed gives each run the same sequence of numbers.
    engine::Random::Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Random::Range(0, 9));
}
BENCHMARK(BM_RandomRange);

}  // namespace

BENCHMARK_MAIN();
