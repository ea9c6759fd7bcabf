// Stand-in for the house-ads network until it lands: every load fills a frame later, nothing is
// drawn, a shown ad opens at once, pays a small value and closes a frame later (a rewarded one
// earns its reward first).
#include <memory>

#include "engine/io/Tasks.h"
#include "sdk/clients/AdNetworkClient.h"

namespace Korvex::Clients {
namespace {

// The ad itself. It must be held by a shared_ptr, because Later takes a weak pointer from it; Load
// sees to that, and the caller reaches the ad only through a StubHandle.
class StubAd : public IAd, public std::enable_shared_from_this<StubAd> {
public:
    StubAd(AdFormat format, AdCallbacks callbacks) : _format(format), _callbacks(std::move(callbacks)) {}
    void Silence() { _alive = false; }
    // Called after construction: inside the constructor weak_from_this() would still be empty and
    // the queued step would do nothing.
    void Fill() {
        Later([](StubAd& ad) {
            ad._loaded = true;
            if (ad._callbacks.OnLoaded) ad._callbacks.OnLoaded();
        });
    }

    AdFormat Format() const override { return _format; }
    bool IsLoaded() const override { return _loaded; }
    std::string AdapterName() const override { return "house"; }
    std::string ResponseId() const override { return "stub-response"; }
    // A rewarded ad reports OnOpened, OnPaid and OnUserEarnedReward in one step and OnClosed in a
    // later one; a banner of either kind reports only OnPaid. Nothing clears _loaded, so each
    // further Show plays the sequence again.
    void Show() override {
        // A Show that comes too early is dropped, not kept until the ad has loaded.
        if (!_loaded) return;
        Later([](StubAd& ad) {
            auto& c = ad._callbacks;
            if (c.OnOpened && ad._format != AdFormat::Banner && ad._format != AdFormat::NativeBanner)
                c.OnOpened();
            // 1000 micros are 0.001 of the currency unit, here a tenth of a cent.
            if (c.OnPaid) c.OnPaid({1000, AdPrecision::Estimated, "USD"});
            if (ad._format == AdFormat::Rewarded && c.OnUserEarnedReward) c.OnUserEarnedReward();
            if (ad._format != AdFormat::Banner && ad._format != AdFormat::NativeBanner)
                ad.Later([](StubAd& again) {
                    if (again._callbacks.OnClosed) again._callbacks.OnClosed();
                });
        });
    }
    void Hide() override {}
    float HeightPixels() const override { return _loaded ? 100.f : 0.f; }

private:
    // Hands f to the main thread's queue. Holding only a weak pointer, a waiting step does not
    // keep a dropped ad alive; the lock then keeps the ad in being while f runs, even if a
    // callback destroys the handle.
    template <class F>
    void Later(F f) {
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([weak = weak_from_this(), f] {
            if (auto self = weak.lock(); self && self->_alive) f(*self);
        });
    }

    AdFormat _format;
    AdCallbacks _callbacks;
    bool _loaded = false;
    bool _alive = true;
};

// The handle the caller owns; destroying it silences the ad.
class StubHandle : public IAd {
public:
    explicit StubHandle(std::shared_ptr<StubAd> ad) : _ad(std::move(ad)) {}
    // The handle holds the only lasting shared_ptr, so the ad goes with it, unless one of its
    // steps is running at that moment.
    ~StubHandle() override { _ad->Silence(); }
    AdFormat Format() const override { return _ad->Format(); }
    bool IsLoaded() const override { return _ad->IsLoaded(); }
    std::string AdapterName() const override { return _ad->AdapterName(); }
    std::string ResponseId() const override { return _ad->ResponseId(); }
    void Show() override { _ad->Show(); }
    void Hide() override { _ad->Hide(); }
    float HeightPixels() const override { return _ad->HeightPixels(); }

private:
    std::shared_ptr<StubAd> _ad;
};

// Keeps no state, and its ads hold nothing of it, so they may outlive it.
class StubClient : public IAdNetworkClient {
public:
    void SetTestDeviceIds(const std::vector<std::string>&) override {}
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override {
        engine::Tasks::Install();
        engine::Tasks::RunOnMainThread([done = std::move(done)] { done({{"house", true, "ready"}}); });
    }
    // The unit id plays no part. Fill only queues the load, so the caller can store the returned
    // handle before OnLoaded arrives.
    std::unique_ptr<IAd> Load(AdFormat format, const std::string&, AdCallbacks callbacks) override {
        auto ad = std::make_shared<StubAd>(format, std::move(callbacks));
        ad->Fill();
        return std::make_unique<StubHandle>(ad);
    }
};

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::NativeBanner:
            return "native_banner";
    }
    return "unknown";
}

const char* AdPrecisionName(AdPrecision precision) {
    // A value outside the enum reads the same as AdPrecision::Unknown.
    switch (precision) {
        case AdPrecision::Unknown:
            return "UNKNOWN";
        case AdPrecision::Estimated:
            return "ESTIMATED";
        case AdPrecision::PublisherProvided:
            return "PUBLISHER_PROVIDED";
        case AdPrecision::Precise:
            return "PRECISE";
    }
    return "UNKNOWN";
}

std::unique_ptr<IAdNetworkClient> MakeAdNetworkClient() {
    return std::make_unique<StubClient>();
}

}  // namespace Korvex::Clients
