// One frame of the app loop with house ads on screen: a banner showing while a full-screen ad
// loads, and a rewarded ad counting down over a banner, beside the same frame without ads. On the
// null backend (the ads' own bookkeeping) and the offscreen software renderer (their drawing).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "engine/render/Sprite.h"
#include "sdk/clients/AdNetworkClient.h"
#include "sdk/clients/HouseAds.h"

namespace {

using namespace Korvex::Clients;
using engine::BackendKind;

enum class Scene { NoAds, BannerAndLoading, RewardedOverBanner };

void BM_AdsFrame(benchmark::State& state, BackendKind kind, Scene scene) {
    engine::World::Reset();
    engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
    engine::Resources::SetContentRoot(VELLORAN_CONTENT_DIR);
    engine::Device::OverrideReachability(engine::Device::Reachability::ViaLocalAreaNetwork);
    auto made = engine::CreateBackend(kind, {});
    if (!made) {
        state.SkipWithError(made.Error().c_str());
        return;
    }
    auto backend = std::move(made).Value();
    auto frame = [&] {
        backend->PollEvents();
        engine::World::Get().Step(1.0 / 60);
        backend->Render();
        backend->Present();
    };
    auto client = MakeAdNetworkClient();
    std::vector<std::unique_ptr<IAd>> ads;
    if (scene != Scene::NoAds) {
        HouseAds::SetLatency(0);
        ads.push_back(client->Load(AdFormat::Banner, "banner", {}));
        if (scene == Scene::RewardedOverBanner)
            ads.push_back(client->Load(AdFormat::Rewarded, "rewarded", {}));
        frame();
        if (scene == Scene::RewardedOverBanner) ads.back()->Show();
        // A load that stays pending for the whole run.
        HouseAds::SetLatency(MAX_AD_LATENCY);
        ads.push_back(client->Load(AdFormat::Interstitial, "interstitial", {}));
    }
    for (int i = 0; i < 10; ++i) frame();  // pictures and texts into their caches
    for (auto _ : state) frame();
    state.counters["items"] = static_cast<double>(backend->LastDrawList().Size());
    ads.clear();
    client.reset();
    engine::World::Reset();
    engine::Sprite::ClearCache();
    engine::Device::ClearOverrides();
}

BENCHMARK_CAPTURE(BM_AdsFrame, null_no_ads, BackendKind::Null, Scene::NoAds)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdsFrame, null_banner_and_loading, BackendKind::Null, Scene::BannerAndLoading)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdsFrame, null_rewarded_over_banner, BackendKind::Null, Scene::RewardedOverBanner)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AdsFrame, offscreen_no_ads, BackendKind::Offscreen, Scene::NoAds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdsFrame, offscreen_banner_and_loading, BackendKind::Offscreen, Scene::BannerAndLoading)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdsFrame, offscreen_rewarded_over_banner, BackendKind::Offscreen,
                  Scene::RewardedOverBanner)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
