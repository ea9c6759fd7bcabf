// Bought boosters flying to their button: one frame with twelve icons in flight (the effect's whole
// pool), and how many heap allocations such a frame makes once the pool is warm.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "data/BoosterPackSO.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "meta/UIBoosterEffectMgr.h"
#include "shell/UiKit.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The counting operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

void BM_BoosterIconsInFlight(benchmark::State& state) {
    engine::World::Reset();
    auto* root = engine::GameObject::Create("BoosterEffects");
    Velloran::UiKit::MakeCanvas(root, 6, 0);
    auto* effects = Velloran::UiKit::StretchNode(&root->transform(), "UIBoosterEffectMgr");
    auto* flights = effects->AddComponent<Velloran::UIBoosterEffectMgr>();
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

    long frames = 0, allocations = 0;
    for (auto _ : state) {
        if (flights->Flying() == 0) {
            state.PauseTiming();
            flights->Fly(data, {0, 0, 0}, flights->poolSize);
            state.ResumeTiming();
        }
        long before = g_allocations.load(std::memory_order_relaxed);
        engine::World::Get().Step(1.0 / 60);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["pool"] =
        static_cast<double>(flights->QueuedCount() + static_cast<std::size_t>(flights->Flying()));
    engine::World::Reset();
}
BENCHMARK(BM_BoosterIconsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
