// Remote configuration on the main thread, with the kernel of the boot scene and a published
// document of 200 keys: what the fetch completion costs (activation, mirroring into the
// preferences, the by-level collections) and what 10,000 typed reads cost once it is in.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/Tasks.h"
#include "sdk/kernel/KernelObject.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "sdk/remote_config/RemoteValues.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvex::Clients;

constexpr int KEYS = 200;

// Keys of the document: the registered defaults first (they are mirrored), then the live-ops
// team's own, of every kind.
std::vector<std::string> DocumentKeys() {
    std::vector<std::string> keys;
    for (const auto* d : RemoteConfigDefaults::Shipped().AllDefaultConfigs()) keys.push_back(d->GetKey());
    // Fills up to KEYS after the defaults: with 30 defaults, tuning_0 to tuning_169 are added. A
    // longer list of defaults would be kept whole, with nothing added.
    for (int i = 0; keys.size() < KEYS; ++i) keys.push_back("tuning_" + std::to_string(i));
    return keys;
}

// Gives each key a value whose kind depends on its position: integer, fraction, boolean, string,
// then round again. The typed reads further down rely on this cycle of four.
fs::path WriteDocument(const fs::path& folder) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    int i = 0;
    for (const auto& key : DocumentKeys()) {
        // The increment happens before the case runs, so values are one ahead of the position: the
        // first four keys get 1, 0.5, true and "value 4".
        switch (i++ % 4) {
            case 0:
                doc[key] = i;
                break;
            case 1:
                doc[key] = i * 0.25;
                break;
            case 2:
                doc[key] = i % 3 == 0;
                break;
            default:
                doc[key] = "value " + std::to_string(i);
                break;
        }
    }
    // Set after the loop so that it wins if the key is also among the defaults. The value is a
    // string holding JSON, not a nested object, and gives the completion a by-level collection to
    // build.
    doc["by_level_condition_interstitial_time_gap"] =
        R"({"data":[{"key":5,"value":30},{"key":20,"value":45}]})";
    auto path = folder / "remote_config.json";
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before its path is returned.
    std::ofstream(path) << doc.dump(2);
    return path;
}

// Forwards to the real client but holds the fetch's completion, so it can be timed on its own.
class HeldClient : public IRemoteValuesClient {
public:
    explicit HeldClient(std::unique_ptr<IRemoteValuesClient> inner) : _inner(std::move(inner)) {}
    // Empty until the inner client has finished; LaunchUntilFetched polls it to know when to stop.
    std::optional<FetchOutcome> outcome;
    // The completion the caller passed to Fetch. It runs only when a benchmark calls it with the
    // held outcome.
    std::function<void(FetchOutcome)> done;

    void SetDefaults(const Defaults& d) override { _inner->SetDefaults(d); }
    void Fetch(std::chrono::seconds e, std::function<void(FetchOutcome)> d) override {
        // Stored before the inner fetch starts, so it is in place whenever an outcome arrives. A
        // second fetch replaces it. The inner callback keeps a pointer to this object, which must
        // therefore live until that fetch ends.
        done = std::move(d);
        _inner->Fetch(e, [this](FetchOutcome o) { outcome = o; });
    }
    bool Activate() override { return _inner->Activate(); }
    RemoteValue GetValue(const std::string& key) const override { return _inner->GetValue(key); }
    std::vector<std::string> ActiveKeys() const override { return _inner->ActiveKeys(); }
    FetchInfo Info() const override { return _inner->Info(); }

private:
    std::unique_ptr<IRemoteValuesClient> _inner;
};

// The folder and published document for one benchmark. It must outlive each launch, since the
// client is given the document's path and reads from there.
struct Scratch {
    fs::path folder, document;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velloran-remote-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        engine::Resources::SetAssetRoot(fs::path(VELLORAN_SOURCE_DIR) / "assets");
        document = WriteDocument(folder);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// A launch up to the moment the fetched document waits for its completion on the main thread.
HeldClient* LaunchUntilFetched(const Scratch& scratch) {
    engine::World::Reset();
    engine::Preferences::OpenInMemory();
    auto held = std::make_unique<HeldClient>(MakeRemoteValuesClient({scratch.document.string()}));
    // The plain pointer is taken before ownership moves to RemoteValues. It stays usable only
    // while that client is installed, so a result from an earlier launch must not be used after
    // the next one.
    auto* client = held.get();
    RemoteValues::UseClient(std::move(held));
    BuildKernelObject();
    // Allows at most 600 steps, ten seconds of game time, and leaves as soon as the outcome is
    // held. Waiting for the workers after each step lets the fetch advance without depending on
    // real time. The caller gets null if no outcome came.
    for (int frame = 0; frame < 600 && !client->outcome; ++frame) {
        engine::World::Get().Step(1.0 / 60);
        engine::Tasks::WaitAll();
    }
    return client->outcome ? client : nullptr;
}

void BM_FetchCompletionWith200Keys(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        state.PauseTiming();
        auto* client = LaunchUntilFetched(scratch);
        if (!client) {
            state.SkipWithError("the document was never fetched");
            break;
        }
        state.ResumeTiming();
        // The only timed work: the held completion runs here, directly on this thread. A launch is
        // needed for each iteration because the completion belongs to that launch's fetch.
        client->done(*client->outcome);
        state.PauseTiming();
        // Checked off the clock, so a completion that ended in another state is not reported as a
        // valid time.
        if (SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetched)
            state.SkipWithError("the fetch did not complete as Fetched");
        state.ResumeTiming();
    }
    engine::World::Reset();
}
BENCHMARK(BM_FetchCompletionWith200Keys)->Unit(benchmark::kMicrosecond);

void BM_TenThousandTypedReads(benchmark::State& state) {
    Scratch scratch;
    auto* client = LaunchUntilFetched(scratch);
    if (!client) {
        state.SkipWithError("the document was never fetched");
        return;
    }
    // Delivered before the loop, so the reads below see the fetched document and its activation is
    // not timed.
    client->done(*client->outcome);
    auto keys = DocumentKeys();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < 10000; ++i) {
            // The view points into keys, which lives outside the loop, so no string is copied per
            // read.
            std::string_view key = keys[static_cast<std::size_t>(i) % keys.size()];
            // With 200 keys, a multiple of four, a key is read as the same kind on each round: i =
            // 201 picks key 1 and reads a double, as WriteDocument stored it. The by-level key is
            // the exception, as its value is always a string.
            switch (i % 4) {
                case 0:
                    sum += RemoteConfigHelper::GetValueInt(key);
                    break;
                case 1:
                    sum += static_cast<std::int64_t>(RemoteConfigHelper::GetValueDouble(key));
                    break;
                case 2:
                    sum += RemoteConfigHelper::GetValueBoolean(key);
                    break;
                default:
                    sum += static_cast<std::int64_t>(RemoteConfigHelper::GetValueString(key).size());
                    break;
            }
        }
        // Every read feeds the sum, and the sum is kept, so the compiler cannot drop the reads as
        // unused.
        benchmark::DoNotOptimize(sum);
    }
    engine::World::Reset();
}
BENCHMARK(BM_TenThousandTypedReads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
