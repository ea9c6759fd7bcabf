// The remote-values client with a live-sized published document of 200 keys: reading it (on a
// worker in the game), what the main thread pays when the fetch comes back and is activated, and
// typed reads.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/Tasks.h"
#include "sdk/clients/RemoteDocument.h"
#include "sdk/clients/RemoteValuesClient.h"

namespace {

using namespace Korvex::Clients;

constexpr int KEYS = 200;

// Numbers, flags, ad unit texts and by-level collections, as a live document mixes them.
std::string Document() {
    std::string text = "{";
    for (int i = 0; i < KEYS; ++i) {
        if (i) text += ",\n";
        switch (i % 5) {
            case 0:
                text += fmt::format(R"("int_key_{}": {})", i, i * 7);
                break;
            case 1:
                text += fmt::format(R"("double_key_{}": {}.25)", i, i);
                break;
            case 2:
                text += fmt::format(R"("flag_key_{}": {})", i, i % 2 ? "true" : "false");
                break;
            case 3:
                text += fmt::format(R"("text_key_{}": "house-unit-{:06}")", i, i);
                break;
            default:
                text += fmt::format(
                    R"("by_level_key_{}": {{"data":[{{"key":5,"value":30}},{{"key":20,"value":45}}]}})", i);
        }
    }
    return text + "}";
}

std::filesystem::path WriteDocument() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    std::filesystem::path file = std::filesystem::path(pattern) / "remote_config.json";
    std::ofstream(file) << Document();
    return file;
}

void BM_ParseDocument200(benchmark::State& state) {
    const std::string text = Document();
    for (auto _ : state) {
        auto doc = ParseRemoteDocument(text);
        if (!doc) state.SkipWithError(doc.Error().c_str());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDocument200)->Unit(benchmark::kMicrosecond);

// The fetch (file read and parse) runs on a worker outside the timing; timed is the main thread's
// share: taking the result, updating the status, and the activation.
void BM_DeliverAndActivate200(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    auto file = WriteDocument();
    auto client = MakeRemoteValuesClient({file.string()});
    for (auto _ : state) {
        state.PauseTiming();
        bool done = false;
        client->Fetch(std::chrono::seconds(0), [&](FetchOutcome) { done = true; });
        engine::Tasks::WaitAll();
        state.ResumeTiming();
        engine::Tasks::DeliverCompleted();
        if (!done || !client->Activate()) state.SkipWithError("fetch did not complete");
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_DeliverAndActivate200)->Unit(benchmark::kMicrosecond);

// 10,000 typed reads spread over the document's numeric keys, with a few misses that fall back to
// the defaults.
void BM_TypedReads10000(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    auto file = WriteDocument();
    auto client = MakeRemoteValuesClient({file.string()});
    client->SetDefaults({{"absent_key", std::int64_t{3}}});
    client->Fetch(std::chrono::seconds(0), {});
    engine::Tasks::WaitAll();
    engine::Tasks::DeliverCompleted();
    if (!client->Activate()) state.SkipWithError("fetch did not complete");
    std::vector<std::string> keys;
    for (int i = 0; i < KEYS; i += 5) keys.push_back(fmt::format("int_key_{}", i));
    keys.push_back("absent_key");
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < 10'000; ++i) sum += client->GetValue(keys[i % keys.size()]).AsInt().value_or(0);
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_TypedReads10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
