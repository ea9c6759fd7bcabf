// Tween stepping cost: a busy board has a few hundred tweens running at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The vector holds bare pointers and frees nothing, so callers must not use them after
// World::Reset.
std::vector<GameObject*> MakeObjects(int count) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(GameObject::Create("o"));
    return objects;
}

// One of each kind the game uses, endless so that all of them keep running.
void StartMixed(GameObject* o, int i, float& sink) {
    Transform& t = o->transform();
    // Durations run from 0.30 to 0.79 s, so the loops do not all wrap on the same frame.
    float d = 0.3f + 0.01f * static_cast<float>(i % 50);
    switch (i % 5) {
        case 0:
            Tweens::LocalMove(t, {1, 2, 0}, d).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tweens::Scale(t, 1.2f, d).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
            break;
        case 2:
            Tweens::LocalRotate(t, 5, d).SetEase(Ease::OutElastic, 1.2f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 3:
            // The callback keeps a reference to the caller's sink, which must outlive this endless
            // tween.
            Tweens::Float(0, 1, d, [&sink](float v) { sink += v; }).SetLoops(-1, LoopType::Restart);
            break;
        case 4:
            Tweens::LocalJump(t, {0, 0, 0}, 0.1f, 2, d).SetEase(Ease::Linear).SetLoops(-1);
            break;
    }
}

void BM_Step500RunningTweens(benchmark::State& state) {
    World::Reset();
    auto objects = MakeObjects(100);
    float sink = 0;
    // Gives 100 tweens of each kind, five per object. As 100 is a multiple of both 5 and 50, an
    // object's five share kind and duration: object 7 gets tweens 7, 107, 207, 307 and 407, all
    // rotations of 0.37 s.
    for (int i = 0; i < 500; ++i) StartMixed(objects[i % objects.size()], i, sink);
    // Keeps whatever the first step does for new tweens out of the timing.
    World::Get().Step(FRAME);
    for (auto _ : state) {
        World::Get().Step(FRAME);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    World::Reset();
}
BENCHMARK(BM_Step500RunningTweens);

// The empty world's frame, to subtract from the above.
void BM_StepEmptyWorld(benchmark::State& state) {
    World::Reset();
    // The same 100 objects as above but without tweens, so subtracting this time removes their
    // cost as well.
    auto objects = MakeObjects(100);
    for (auto _ : state) World::Get().Step(FRAME);
    World::Reset();
}
BENCHMARK(BM_StepEmptyWorld);

// A level's worth of short-lived tweens: 500 made, stepped to completion (0.5 s) and dropped.
void BM_Create500AndFinish(benchmark::State& state) {
    World::Reset();
    auto objects = MakeObjects(100);
    int completes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            Tweens::LocalMoveX(objects[i % objects.size()]->transform(), 1, 0.5f).OnComplete([&] {
                ++completes;
            });
        // 0.5 s is 30 frames; the 31st leaves room for rounding, so no tween runs on into the next
        // pass.
        for (int f = 0; f < 31; ++f) World::Get().Step(FRAME);
    }
    benchmark::DoNotOptimize(completes);
    // An item here is a tween's whole life, from creation to completion, not a single step.
    state.SetItemsProcessed(state.iterations() * 500);
    World::Reset();
}
BENCHMARK(BM_Create500AndFinish);

// 100 cat-jump sequences (a move, a hop and callbacks) running at once.
void BM_Step100Sequences(benchmark::State& state) {
    World::Reset();
    auto objects = MakeObjects(100);
    int calls = 0;
    for (auto* o : objects) {
        Sequence s = Tweens::NewSequence();
        // The hop's two 0.2 s loops, up and back, fill the 0.4 s move they are joined to. The
        // callback follows at 0.4 s, and the 0.1 s pause makes a round 0.5 s, or 30 frames.
        s.Append(Tweens::LocalMoveX(o->transform(), 3, 0.4f))
            .Join(Tweens::LocalMoveY(o->transform(), 0.8f, 0.2f).SetLoops(2, LoopType::Yoyo))
            .AppendCallback([&] { ++calls; })
            .AppendInterval(0.1f)
            .SetLoops(-1);
    }
    World::Get().Step(FRAME);
    for (auto _ : state) World::Get().Step(FRAME);
    benchmark::DoNotOptimize(calls);
    // An item is one sequence stepped by one frame; its inner tweens are not counted separately.
    state.SetItemsProcessed(state.iterations() * 100);
    World::Reset();
}
BENCHMARK(BM_Step100Sequences);

}  // namespace

BENCHMARK_MAIN();
