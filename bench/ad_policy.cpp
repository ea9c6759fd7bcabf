// The ad policy on the main thread, with the boot scene's SDK object: one frame while a banner is
// on show and the full-screen ads are still loading (their loads never answer here), and the
// availability check the in-game notices make.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/Tasks.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/kernel/KernelObject.h"

namespace {

using namespace Korvex::Clients;

// Banners fill a frame later; full-screen loads stay pending for good.
class BannerOnlyAd : public IAd {
public:
    BannerOnlyAd(AdFormat format, AdCallbacks callbacks) : _format(format), _callbacks(std::move(callbacks)) {
        if (_format != AdFormat::Banner) return;
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([alive = std::weak_ptr<bool>(_alive), this] {
            if (alive.expired()) return;
            _loaded = true;
            if (_callbacks.OnLoaded) _callbacks.OnLoaded();
        });
    }
    AdFormat Format() const override { return _format; }
    bool IsLoaded() const override { return _loaded; }
    std::string AdapterName() const override { return "bench"; }
    std::string ResponseId() const override { return "bench"; }
    void Show() override {}
    void Hide() override {}
    float HeightPixels() const override { return 150; }

private:
    AdFormat _format;
    AdCallbacks _callbacks;
    bool _loaded = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class BannerOnlyNetwork : public IAdNetworkClient {
public:
    void SetTestDeviceIds(const std::vector<std::string>&) override {}
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override { done({}); }
    std::unique_ptr<IAd> Load(AdFormat format, const std::string&, AdCallbacks callbacks) override {
        return std::make_unique<BannerOnlyAd>(format, std::move(callbacks));
    }
};

// A launch run until the banner shows; null when it never did.
AdsManager* LaunchWithBanner() {
    engine::Resources::SetAssetRoot(std::filesystem::path(VELLORAN_SOURCE_DIR) / "assets");
    engine::World::Reset();
    engine::Preferences::OpenInMemory();
    AdNetwork::UseClient(std::make_unique<BannerOnlyNetwork>());
    BuildKernelObject();
    for (int frame = 0; frame < 600; ++frame) {
        engine::World::Get().Step(1.0 / 60);
        if (auto* ads = Kernel::ResolveDirty<AdsManager>(); ads && ads->IsBannerShowing() && frame > 300)
            return ads;
    }
    return nullptr;
}

void BM_FrameWithBannerAndFullScreenLoading(benchmark::State& state) {
    if (!LaunchWithBanner()) {
        state.SkipWithError("the banner never showed");
        return;
    }
    for (auto _ : state) engine::World::Get().Step(1.0 / 60);
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithBannerAndFullScreenLoading)->Unit(benchmark::kMicrosecond);

void BM_VideoAvailability(benchmark::State& state) {
    auto* ads = LaunchWithBanner();
    if (!ads) {
        state.SkipWithError("the banner never showed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ads->IsVideoAdsReady());
    engine::World::Reset();
}
BENCHMARK(BM_VideoAvailability);

}  // namespace

BENCHMARK_MAIN();
