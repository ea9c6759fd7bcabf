// Posting one typed analytics event from the main thread, with the pipeline open: building its
// parameters, the reachability, the hand-over to the client. Once through the clients the process
// makes (their outbox kept in memory here; bench_analytics times the client and its writer) and once
// through a client that keeps nothing, so the pipeline's own share shows. The budget is 20 µs an
// event.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/automation/Commands.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexLevelLogs.h"
#include "sdk/analytics/PlatformClients.h"
#include "shell/EventTracking.h"

namespace {

using namespace Korvex::Clients;

class NullAnalytics : public IAnalyticsClient {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)>) override {}
    void SetCollectionEnabled(bool) override {}
    void LogEvent(std::string_view name, const std::vector<Param>& parameters) override {
        benchmark::DoNotOptimize(name.size() + parameters.size());
    }
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetUserId(std::string_view) override {}
    void GetInstallationId(std::function<void(std::optional<std::string>)>) override {}
    void LogCrash(std::string_view) override {}
    void SetCrashUserId(std::string_view) override {}
};

// A fresh process with the typed pipeline open and nothing recorded for the automation driver.
void Open(bool nullClient) {
    engine::World::Reset();
    engine::Preferences::OpenInMemory();
    engine::automation::SetRecording(false);
    if (nullClient) {
        AnalyticsClientSet set;
        set.Analytics = std::make_unique<NullAnalytics>();
        PlatformClients::UseClients(std::move(set));
    }
    KorvexAnalyticTracker::FirebaseReady = true;
}

void PostLevelEnd() {
    KorvexLogLevelEnd log;
    log.level = "42";
    log.use_booster_count = 1;
    log.play_time = 73;
    log.move_count = 28;
    log.success = false;
    log.is_first_play = true;
    log.lose_cause = "retry";
    log.Post(false);
}

void BM_PostLevelEnd(benchmark::State& state) {
    Open(state.range(0) != 0);
    for (auto _ : state) PostLevelEnd();
    engine::World::Reset();
}
BENCHMARK(BM_PostLevelEnd)->ArgName("null_client")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a completed branch sends, through the game's façade.
void BM_EarnCoinsThroughEventTracking(benchmark::State& state) {
    Open(state.range(0) != 0);
    for (auto _ : state)
        Velloran::EventTracking::EarnVirtualCurrency("coin", 4, "ingame", "complete_a_branch", "");
    engine::World::Reset();
}
BENCHMARK(BM_EarnCoinsThroughEventTracking)
    ->ArgName("null_client")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
