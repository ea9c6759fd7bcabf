// Loading the shipped level files, and what a save of the progress costs on the main thread (fill
// the record, serialise it) and in total (plus the crash-safe write).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Content.h"
#include "data/LevelData.h"
#include "data/PlayerData.h"
#include "data/PlayerDataSO.h"
#include "engine/io/AtomicFile.h"

namespace {

// Reads a shipped data file whole and in binary, so the text keeps its exact bytes. A file that
// cannot be opened gives an empty string rather than an error, so a failure shows only when a
// caller parses the result.
std::string Asset(const char* name) {
    std::ifstream in(std::string(VELLORAN_SOURCE_DIR) + "/assets/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds the player that the save benchmarks work on, from the three shipped catalogues with all
// skins unlocked. A catalogue that fails to load throws, and nothing here catches it, so the
// process ends instead of timing an empty player.
std::unique_ptr<Velloran::PlayerDataSO> Progress() {
    auto p = std::make_unique<Velloran::PlayerDataSO>();
    auto status = Velloran::LoadContent(*p, Asset("skins.json"), Asset("boosters.json"),
                                        Asset("challenge_rewards.json"));
    if (!status) throw std::runtime_error(status.Error());
    p->InitData();
    p->UnlockAllSkins();
    p->ResetSaleSkins();
    return p;
}

// The parser is a template argument, so both readers go through the same loop and their times can
// be compared directly. The files are read before the loop, which keeps the disk out of the
// measurement.
template <auto Parse>
void LoadBothLevelFiles(benchmark::State& state) {
    std::string normal = Asset("levels.json"), challenge = Asset("challenge_levels.json");
    for (auto _ : state) {
        auto a = Parse(normal, "levels.json");
        auto b = Parse(challenge, "challenge_levels.json");
        if (!a || !b) state.SkipWithError("a shipped level file does not parse");
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
    // Both texts are parsed once per iteration, so the throughput counts their sizes together: 10
    // iterations over files of 300 and 200 bytes would report 5,000 bytes.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(normal.size() + challenge.size()));
}
// What the game reads them with, and nlohmann's tree (its fallback, and the reader before simdjson).
void BM_LoadBothLevelFiles(benchmark::State& state) {
    LoadBothLevelFiles<&Velloran::ParseMapData>(state);
}
BENCHMARK(BM_LoadBothLevelFiles)->Unit(benchmark::kMillisecond);
void BM_LoadBothLevelFilesWithTree(benchmark::State& state) {
    LoadBothLevelFiles<&Velloran::ParseMapDataWithTree>(state);
}
BENCHMARK(BM_LoadBothLevelFilesWithTree)->Unit(benchmark::kMillisecond);

// The checks every list goes through before the game plays it.
void BM_ValidateBothLevelFiles(benchmark::State& state) {
    // Parsing happens once, ahead of the loop, so that only the validation is timed.
    auto a = Velloran::ParseMapData(Asset("levels.json"), "levels.json");
    auto b = Velloran::ParseMapData(Asset("challenge_levels.json"), "challenge_levels.json");
    if (!a || !b) {
        state.SkipWithError("a shipped level file does not parse");
        return;
    }
    for (auto _ : state) {
        auto faults = Velloran::ValidateMapData(a.Value(), "levels.json");
        auto more = Velloran::ValidateMapData(b.Value(), "challenge_levels.json");
        if (!faults.empty() || !more.empty()) state.SkipWithError("a shipped level file has faults");
        benchmark::DoNotOptimize(faults);
    }
}
BENCHMARK(BM_ValidateBothLevelFiles)->Unit(benchmark::kMillisecond);

void BM_SaveMainThread(benchmark::State& state) {
    auto p = Progress();
    // One record is filled again and again, so an iteration pays for the refill and the text but
    // not for constructing a new record.
    Velloran::PlayerData record;
    for (auto _ : state) {
        record.LoadData(*p);
        auto text = Velloran::ToJsonText(record);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SaveMainThread)->Unit(benchmark::kMicrosecond);

void BM_SaveTotal(benchmark::State& state) {
    auto p = Progress();
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The path stays the same for the whole run, so after the first iteration each write replaces
    // an existing file, as a repeated save does.
    std::filesystem::path file = std::filesystem::path(pattern) / "user.data";
    Velloran::PlayerData record;
    for (auto _ : state) {
        record.LoadData(*p);
        // Filling and serialising are timed here too, so the difference from BM_SaveMainThread is
        // roughly the price of the write.
        auto status = engine::WriteFileAtomic(file, Velloran::ToJsonText(record));
        if (!status) state.SkipWithError(status.Error().c_str());
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SaveTotal)->Unit(benchmark::kMicrosecond);

void BM_LoadSave(benchmark::State& state) {
    auto p = Progress();
    Velloran::PlayerData record;
    record.LoadData(*p);
    std::string text = Velloran::ToJsonText(record);
    for (auto _ : state) {
        // A fresh record per pass means no value from the previous parse can carry over. It is
        // then applied to the same player the text was made from.
        Velloran::PlayerData read;
        Velloran::FromJsonText(text, read);
        read.UnloadData(*p);
    }
}
BENCHMARK(BM_LoadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
