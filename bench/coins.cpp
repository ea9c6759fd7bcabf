// A frame of the game screen with 20 coins flying into the coin bar (the in-level coins of a few
// released branches), and the same with a reward burst of 20 interface coins. Respawning a flight is
// outside the timed part; `allocs/frame` counts the heap allocations of the timed frames, which the
// pools and the tweens' storage should keep at zero once warm.
#include <benchmark/benchmark.h>

#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "meta/Coin.h"
#include "meta/CoinBar.h"
#include "meta/UICoinMgr.h"
#include "shell/UiKit.h"

#include "CountingAllocator.h"

using bench_support::g_allocations;
using bench_support::g_counting;

namespace {

constexpr int COINS = 20;
constexpr double FRAME = 1.0 / 60;

struct Screen {
    Velloran::PlayerDataSO player;
    Velloran::CoinMgr* coins = nullptr;
    Velloran::UICoinMgr* uiCoins = nullptr;
    engine::RectTransform* origin = nullptr;

    Screen() {
        engine::World::Reset();
        engine::Screen::SetSize(1080, 1920);
        player.InitData();
        Velloran::Progress::UsePlayer(&player);
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        auto* hud = engine::GameObject::Create("GameHud", nullptr, false);
        Velloran::UiKit::MakeCanvas(hud, 3, 0);
        auto bar = Velloran::BuildCoinBar(&hud->transform(), {{0, 1}, {250, -300}, {380, 112}});
        auto* centre = Velloran::UiKit::Node(&hud->transform(), "origin", {{0.5f, 0.5f}, {0, 0}, {10, 10}});
        origin = centre->GetComponent<engine::RectTransform>();
        uiCoins = Velloran::BuildUICoinMgr(&hud->transform());
        uiCoins->poolSize = COINS;
        uiCoins->targetPos = bar.icon;
        uiCoins->spawnPosComplete = origin;
        hud->SetActive(true);

        auto* pool = engine::GameObject::Create("CoinMgr", nullptr, false);
        coins = pool->AddComponent<Velloran::CoinMgr>();
        coins->poolSize = COINS;
        coins->uiPos = bar.icon;
        coins->Builder = [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("Coin", parent, false);
            go->AddComponent<engine::SpriteRenderer>()->SetSize({0.5f, 0.5f});
            go->AddComponent<Velloran::Coin>();
            go->SetActive(true);
            return go;
        };
        pool->SetActive(true);
        engine::World::Get().Step(FRAME);
    }
    ~Screen() {
        Velloran::Progress::UsePlayer(nullptr);
        engine::World::Reset();
    }

    void LaunchCoins() {
        for (int i = 0; i < COINS; ++i) {
            Velloran::Coin* coin = coins->Get();
            coin->gameObject().SetActive(true);
            coin->transform().SetPosition({-5.0f + 0.5f * static_cast<float>(i), -2, 0});
            coins->FlyToUI(coin, 1);
        }
    }
};

// Steps frames while `launch` keeps 20 coins in the air; only the frames are timed.
template <class Launch>
void RunFlights(benchmark::State& state, Launch launch) {
    constexpr int FLIGHT_FRAMES = 32;  // a 0.5 s flight and the frames of its landings
    auto warm = [&] {
        launch();
        for (int f = 0; f < 80; ++f) engine::World::Get().Step(FRAME);
    };
    warm();
    warm();
    long long frames = 0;
    int inFlight = FLIGHT_FRAMES;
    g_allocations = 0;
    for (auto _ : state) {
        if (inFlight == FLIGHT_FRAMES) {
            state.PauseTiming();
            for (int f = 0; f < 60; ++f) engine::World::Get().Step(FRAME);  // every coin home
            launch();
            inFlight = 0;
            state.ResumeTiming();
        }
        g_counting = true;
        engine::World::Get().Step(FRAME);
        g_counting = false;
        ++inFlight;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load()) / static_cast<double>(frames);
}

void BM_FrameWith20CoinsInFlight(benchmark::State& state) {
    Screen screen;
    RunFlights(state, [&] { screen.LaunchCoins(); });
}
BENCHMARK(BM_FrameWith20CoinsInFlight)->Unit(benchmark::kMicrosecond);

void BM_FrameWithABurstOf20Coins(benchmark::State& state) {
    Screen screen;
    // The burst springs out for 0.5 s first; time the frames of its flight home.
    RunFlights(state, [&] {
        screen.uiCoins->SpawnComplete(COINS);
        for (int f = 0; f < 30; ++f) engine::World::Get().Step(FRAME);
    });
}
BENCHMARK(BM_FrameWithABurstOf20Coins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
