// One frame of the app loop on the null backend: 2,000 objects with an updating component and
// 500 running tweens.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {

// Adds 90 per second of frame time, so a step of 1/60 s turns the object by 1.5. The changed
// rotation gives the transform real work in every update.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        angle += 90 * engine::Time::DeltaTime();
        transform().SetLocalRotation(angle);
    }
};

void BM_Frame(benchmark::State& state) {
    engine::World::Reset();
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < 2000; ++i) {
        // Lays the children out 50 to a row, 40 rows in all: object 123 lands at (23, 2).
        auto* go = engine::GameObject::Create("o", &root->transform());
        go->transform().SetLocalPosition({static_cast<float>(i % 50), static_cast<float>(i / 50), 0});
        go->AddComponent<Spinner>();
        if (i < 500)
            engine::Tweens::LocalMove(go->transform(), {0, 10, 0}, 2.0f)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::OutQuad);
    }
    for (auto _ : state) engine::World::Get().Step(1.0 / 60);
    // Read before the reset below, while the tweens still exist. They loop without end, so the
    // count should stay at 500 however long the run was.
    state.counters["tweens"] = engine::Tweens::ActiveCount();
    engine::World::Reset();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
