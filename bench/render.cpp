/*
 * Measures the cost of drawing one fixed board in two ways: gathering its draw list alone, and
 * running a whole frame through a backend. Both benchmarks share the global World, so each builds
 * the board before its timed loop and resets the World afterwards. The first calls layout and
 * collection directly and creates no backend. The second creates its backend before the board,
 * then polls, steps, renders and presents in each pass. Both report the item count of the last
 * draw list, which shows whether two timings cover the same load.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

SpriteHandle Solid(const char* name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Four bytes per pixel, alpha last. Casting w first makes the whole product std::size_t; the
    // 720 by 60 branch takes 172,800 bytes.
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return Sprite::FromPixels(name, w, h, std::move(px));
}

// A full board: 14 branches (7 per side, right ones mirrored) of 8 cats, each cat with an item
// and a shadow, 200 live particles, and a HUD canvas with a coin bar.
void BuildBoard() {
    World::Reset();
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    SpriteHandle branch = Solid("branch", 720, 60, 120, 80, 40);
    SpriteHandle cat = Solid("cat", 90, 90, 240, 160, 60);
    SpriteHandle item = Solid("item", 40, 40, 200, 200, 220);
    SpriteHandle star = Solid("star", 16, 16, 255, 240, 120);
    for (int b = 0; b < 14; ++b) {
        bool left = b % 2 == 0;
        auto* go = GameObject::Create("Branch");
        // Integer division puts each left and right pair on one row: branches 0 and 1 at y 9.0,
        // branches 12 and 13 at -6.6.
        go->transform().SetPosition({left ? -7.2f : 7.2f, 9.0f - (b / 2) * 2.6f, 0});
        // The negative x scale mirrors the children too, so their offsets below are written once
        // for both sides: the picture's 3.6 lands at x -3.6 on the left and 3.6 on the right.
        go->transform().SetLocalScale({left ? 1.0f : -1.0f, 1, 1});
        auto* picture = GameObject::Create("picture", &go->transform());
        picture->transform().SetLocalPosition({3.6f, 0, 0});
        auto* pr = picture->AddComponent<SpriteRenderer>();
        pr->SetSprite(branch);
        pr->SetLayer(1);
        for (int c = 0; c < 8; ++c) {
            auto* catObject = GameObject::Create("Cat", &go->transform());
            catObject->transform().SetLocalPosition({0.6f + c * 0.75f, 0.5f, 0});
            catObject->transform().SetLocalRotation(3.0f * (c % 3));
            auto* body = catObject->AddComponent<SpriteRenderer>();
            body->SetSprite(cat);
            body->SetLayer(1);
            // Orders fall from 8 for the first cat to 1 for the last, all below the items' 20.
            body->SetOrder(8 - c);
            auto* shadow =
                GameObject::Create("shadow", &catObject->transform())->AddComponent<SpriteRenderer>();
            shadow->SetSprite(cat);
            shadow->SetColor({0, 0, 0, 0.3f});
            shadow->SetSize({0.8f, 0.2f});
            shadow->SetLayer(1);
            auto* it = GameObject::Create("item", &catObject->transform())->AddComponent<SpriteRenderer>();
            it->SetSprite(item);
            it->SetLayer(1);
            it->SetOrder(20);
        }
    }
    auto* fx = GameObject::Create("psStar")->AddComponent<ParticleSystem>();
    fx->ParticleSprite = star;
    // The long lifetime and zero speed keep the particles alive and in place, so every timed frame
    // carries the same load.
    fx->Lifetime = 1000;
    fx->SpeedMin = fx->SpeedMax = 0;
    fx->SpreadDegrees = 360;
    fx->StartSize = 0.2f;
    fx->MaxParticles = 200;
    fx->SetLayer(2);
    fx->Emit(200);

    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->SetLayer(3);
    auto* bar = GameObject::Create("CoinBar", &canvasObject->transform())->AddComponent<Image>();
    bar->Rect().SetAnchor({0.5f, 1});
    bar->Rect().SetSizeDelta({500, 120});
    bar->Rect().SetAnchoredPosition({0, -100});
    auto* coins = GameObject::Create("coins", &bar->transform())->AddComponent<Text>();
    coins->SetText("1234");
    coins->Rect().SetSizeDelta({400, 100});
    coins->SetColor({0.2f, 0.2f, 0.2f, 1});
}

void BM_CollectDrawList(benchmark::State& state) {
    BuildBoard();
    DrawList list;
    for (auto _ : state) {
        Canvas::LayoutAll();
        // The list outlives the pass, so without this the items would pile up and the counter
        // would report more than one frame.
        list.Clear();
        Renderer::CollectAll(list);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["items"] = static_cast<double>(list.Size());
    World::Reset();
}
BENCHMARK(BM_CollectDrawList)->Unit(benchmark::kMicrosecond);

void BM_FrameOnBackend(benchmark::State& state, BackendKind kind) {
    BackendOptions options;
    auto made = CreateBackend(kind, options);
    if (!made) {
        // Marking the run as skipped does not leave the function, and the loop below cannot run
        // without a backend.
        state.SkipWithError(made.Error().c_str());
        return;
    }
    auto backend = std::move(made.Value());
    BuildBoard();
    for (auto _ : state) {
        backend->PollEvents();
        // The fixed step advances the same game time in each pass however long the pass took.
        // World updating is therefore part of the measured frame.
        World::Get().Step(1.0 / 60);
        backend->Render();
        backend->Present();
    }
    state.counters["items"] = static_cast<double>(backend->LastDrawList().Size());
    World::Reset();
}
// Both captures run the same loop and differ only in the backend kind. This one reports
// milliseconds and the null one microseconds, so convert before comparing them.
BENCHMARK_CAPTURE(BM_FrameOnBackend, offscreen_software_540x960, BackendKind::Offscreen)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOnBackend, null, BackendKind::Null)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
