// Bought boosters flying to their button: one frame with twelve icons in flight (the effect's whole
// pool), and how many heap allocations such a frame makes once the pool is warm.
#include <memory>

#include <benchmark/benchmark.h>

#include "data/BoosterPackSO.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "meta/UIBoosterEffectMgr.h"
#include "shell/UiKit.h"

#include "CountingAllocator.h"

namespace {

// Each iteration is one world step. Whenever no icon is left in the air, the first time included,
// the whole pool is launched again with the timer paused.
void BM_BoosterIconsInFlight(benchmark::State& state) {
    engine::World::Reset();
    auto* root = engine::GameObject::Create("BoosterEffects");
    Velloran::UiKit::MakeCanvas(root, 6, 0);
    auto* effects = Velloran::UiKit::StretchNode(&root->transform(), "UIBoosterEffectMgr");
    auto* flights = effects->AddComponent<Velloran::UIBoosterEffectMgr>();
    // The builder must be set before the first step below, because that is when the pool is filled
    // with it.
    flights->Builder = [](engine::Transform* parent) {
        return &Velloran::UiKit::Picture(parent, "icon", "", {{0.5f, 0.5f}, {0, 0}, {160, 160}})
                    ->gameObject();
    };
    auto* button =
        Velloran::UiKit::Node(&root->transform(), "btnSkipBooster", {{0.5f, 0}, {300, 330}, {210, 210}});
    auto data = std::make_shared<Velloran::BoosterPackSO>();
    data->Name = "Skip Level";
    data->TargetTransform = button;
    engine::World::Get().Step(1.0 / 60);  // the pool fills when it starts

    using bench_support::g_allocations;
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        if (flights->Flying() == 0) {
            state.PauseTiming();
            flights->Fly(data, {0, 0, 0}, flights->poolSize);
            state.ResumeTiming();
        }
        // The counter is never reset here, so each frame adds the difference across its own step.
        // The flag is on only during that step, which keeps the launches out of the count.
        long long before = g_allocations.load(std::memory_order_relaxed);
        bench_support::g_counting = true;
        engine::World::Get().Step(1.0 / 60);
        bench_support::g_counting = false;
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    // Dividing as doubles keeps rare allocations visible: 3 in 200 frames gives 0.015, not 0.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Waiting and flying icons are added up to show the pool's full size, read before the reset
    // destroys the component.
    state.counters["pool"] =
        static_cast<double>(flights->QueuedCount() + static_cast<std::size_t>(flights->Flying()));
    engine::World::Reset();
}
BENCHMARK(BM_BoosterIconsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
