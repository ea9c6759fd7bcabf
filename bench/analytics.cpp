// The analytics clients: what one record costs the main thread (a level_end with its nine
// parameters, as the typed event hands it over), and how fast the outbox's writer puts records on
// disk (serialised, appended and synced in batches on its own thread).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "sdk/clients/AnalyticsClients.h"
#include "sdk/clients/Outbox.h"

namespace {

using namespace Korvex::Clients;

// mkdtemp replaces the X's in place, so the pattern has to be a writable string; the result is an
// empty path when no folder could be made.
std::filesystem::path TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-bench-outbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// The explicit string and int64 types decide which alternative of the parameter's variant is
// stored. Both benchmarks use this list, so they measure the same payload.
const std::vector<Param> LEVEL_END = {{"level", std::string("27")},
                                      {"mode", std::string("classic")},
                                      {"use_booster_count", std::int64_t{1}},
                                      {"play_time", std::int64_t{94}},
                                      {"move_count", std::int64_t{31}},
                                      {"success", std::string("true")},
                                      {"is_first_play", std::string("true")},
                                      {"network_connect_type", std::string("wifi")},
                                      {"kx_ltv_iaa", 0.0125}};

void BM_LogEventMainThread(benchmark::State& state) {
    // Logging is off and preferences stay in memory, so neither adds console or disk work to the
    // timing.
    engine::Log::SetEnabled(false);
    engine::Preferences::OpenInMemory();
    auto folder = TempFolder();
    {
        // This inner block destroys the clients before their folder is removed below.
        AnalyticsClientOptions options;
        options.DataFolder = folder;
        auto set = MakeAnalyticsClients(options);
        for (auto _ : state) set.Analytics->LogEvent("level_end", LEVEL_END);
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LogEventMainThread)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

OutboxRecord LevelEndRecord() {
    OutboxRecord r;
    r.InstallationId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    r.Session = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    r.TimeMs = 1798073465123;
    r.Name = "level_end";
    // Visiting the variant turns each typed parameter into a RecordValue, whatever alternative it
    // holds.
    for (const auto& p : LEVEL_END)
        r.Params.push_back({p.Key, std::visit([](const auto& v) { return RecordValue(v); }, p.Value)});
    return r;
}

// Records handed over and on disk, per second: a burst of 10,000 into a fresh outbox file.
void BM_OutboxWriterThroughput(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    const int count = static_cast<int>(state.range(0));
    const OutboxRecord record = LevelEndRecord();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = TempFolder();
        OutboxSettings settings;
        settings.Folder = folder;
        // 64 MiB leaves about 6,700 bytes for each of 10,000 records, far more than this one
        // needs, so the burst stays under the limit.
        settings.MaxBytes = 64 * 1024 * 1024;
        auto outbox = std::make_unique<Outbox>(settings);
        // Flushing the still empty outbox gets its start-up work done before the clock runs.
        outbox->Flush();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) outbox->Add(record);
        // Add only hands records over to the writer's thread; without this flush the time would
        // leave out the disk work.
        outbox->Flush();
        state.PauseTiming();
        // The outbox must be gone before its folder is deleted, and neither step is timed.
        outbox.reset();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Wall time is needed here because the writing happens on another thread, which the main thread's
// CPU time would miss.
BENCHMARK(BM_OutboxWriterThroughput)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
