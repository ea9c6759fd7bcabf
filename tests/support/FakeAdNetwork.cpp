/*
 * Lets a test decide how ads load and what they do. Load records a request and returns a FakeAd
 * sharing that record, which holds the ad's state and callbacks. Load answers, the automatic reply
 * to Initialize and the automatic open are queued for the main thread, while the methods that
 * raise an ad's events call its callbacks directly. The helpers at the end install the network and
 * run frames until a rewarded video is ready.
 */
#include "tests/support/FakeAdNetwork.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Tasks.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdsInstanceAdmob.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "tests/support/Harness.h"

namespace testing_support {
namespace {

using Korvex::Clients::AdError;
using Korvex::Clients::AdFormat;

void Later(std::function<void()> fn) {
    engine::Tasks::Install();
    engine::Tasks::RunOnMainThread(std::move(fn));
}

bool FullScreen(AdFormat f) {
    return f == AdFormat::Interstitial || f == AdFormat::AppOpen || f == AdFormat::Rewarded;
}

class FakeAd : public Korvex::Clients::IAd {
public:
    explicit FakeAd(std::shared_ptr<FakeAdNetwork::Request> r, FakeAdNetwork& network)
        : _r(std::move(r)), _network(network) {}
    // The record outlives the ad because the network's list keeps it; this flag tells Deliver,
    // Live and a queued open that the ad is gone.
    ~FakeAd() override { _r->Destroyed = true; }
    AdFormat Format() const override { return _r->Format; }
    bool IsLoaded() const override { return _r->Loaded; }
    std::string AdapterName() const override { return "fake_adapter"; }
    std::string ResponseId() const override { return "response-" + _r->UnitId; }
    void Show() override {
        _r->Shown = true;
        _r->Hidden = false;
        // The task copies the shared pointer, so it can still read the record if the ad is
        // destroyed first, and then skips OnOpened.
        if (FullScreen(_r->Format) && _network.OpenOnShow)
            Later([r = _r] {
                if (!r->Destroyed && r->Callbacks.OnOpened) r->Callbacks.OnOpened();
            });
    }
    void Hide() override { _r->Hidden = true; }
    float HeightPixels() const override { return _r->Loaded ? 150.f : 0.f; }

private:
    std::shared_ptr<FakeAdNetwork::Request> _r;
    FakeAdNetwork& _network;
};

// The result tells whether there was an ad to act on, not whether anyone listened: a live ad
// without a handler still gives true. A handler may destroy its ad, since the list still owns the
// record.
template <class F>
bool Raise(FakeAdNetwork::Request* r, F f) {
    if (!r) return false;
    f(r->Callbacks);
    return true;
}

}  // namespace

void FakeAdNetwork::Initialize(std::function<void(const std::vector<Korvex::Clients::AdapterStatus>&)> done) {
    ++Initializations;
    _pendingInit = std::move(done);
    if (InitializeAtOnce) Later([this] { FinishInitialize(); });
}

void FakeAdNetwork::FinishInitialize() {
    // The callback is taken out before it runs, so a second call does nothing and a handler may
    // call Initialize again without losing the new callback.
    if (auto done = std::exchange(_pendingInit, nullptr)) done({{"fake_adapter", true, "ready"}});
}

std::unique_ptr<Korvex::Clients::IAd> FakeAdNetwork::Load(AdFormat format, const std::string& unitId,
                                                          Korvex::Clients::AdCallbacks callbacks) {
    auto r = std::make_shared<Request>(Request{format, unitId, std::move(callbacks)});
    r->Time = engine::Time::UnscaledTime();
    _requests.push_back(r);
    // The mode is read now, not at delivery, so a later SetMode leaves this load alone. Hold
    // queues nothing and waits for Answer.
    Mode mode = _modes[static_cast<std::size_t>(format)];
    if (mode != Mode::Hold) Later([this, r, mode] { Deliver(r, mode == Mode::Fill, 3); });
    return std::make_unique<FakeAd>(r, *this);
}

void FakeAdNetwork::Deliver(const std::shared_ptr<Request>& r, bool fill, int errorCode) {
    // Either flag can change while the delivery is queued. Two Answer calls made before the queue
    // runs pick the same request, and the second delivery stops here.
    if (r->Destroyed || r->Answered) return;
    r->Answered = true;
    r->Loaded = fill;
    if (fill) {
        if (r->Callbacks.OnLoaded) r->Callbacks.OnLoaded();
    } else if (r->Callbacks.OnFailedToLoad) {
        r->Callbacks.OnFailedToLoad(AdError{errorCode, "no fill"});
    }
}

bool FakeAdNetwork::Answer(AdFormat format, bool fill, int errorCode) {
    for (auto it = _requests.rbegin(); it != _requests.rend(); ++it)
        if ((*it)->Format == format && !(*it)->Answered && !(*it)->Destroyed) {
            auto r = *it;
            Later([this, r, fill, errorCode] { Deliver(r, fill, errorCode); });
            return true;
        }
    return false;
}

FakeAdNetwork::Request* FakeAdNetwork::Live(AdFormat format) const {
    // Newest first, loaded or not: with one interstitial on show and another requested after it,
    // Close reaches the later one.
    for (auto it = _requests.rbegin(); it != _requests.rend(); ++it)
        if ((*it)->Format == format && !(*it)->Destroyed) return it->get();
    return nullptr;
}

int FakeAdNetwork::Loads(AdFormat format) const {
    int n = 0;
    for (const auto& r : _requests) n += r->Format == format;
    return n;
}

bool FakeAdNetwork::Open(AdFormat f) {
    return Raise(Live(f), [](auto& c) {
        if (c.OnOpened) c.OnOpened();
    });
}
bool FakeAdNetwork::Close(AdFormat f) {
    return Raise(Live(f), [](auto& c) {
        if (c.OnClosed) c.OnClosed();
    });
}
bool FakeAdNetwork::Reward() {
    return Raise(Live(AdFormat::Rewarded), [](auto& c) {
        if (c.OnUserEarnedReward) c.OnUserEarnedReward();
    });
}
bool FakeAdNetwork::Pay(AdFormat f, std::int64_t micros, std::string currency) {
    return Raise(Live(f), [&](auto& c) {
        if (c.OnPaid) c.OnPaid({micros, Korvex::Clients::AdPrecision::Precise, currency});
    });
}
bool FakeAdNetwork::Click(AdFormat f) {
    return Raise(Live(f), [](auto& c) {
        if (c.OnClicked) c.OnClicked();
    });
}
bool FakeAdNetwork::FailShow(AdFormat f, int errorCode) {
    return Raise(Live(f), [&](auto& c) {
        if (c.OnFailedToShow) c.OnFailedToShow(AdError{errorCode, "show failed"});
    });
}
bool FakeAdNetwork::LeaveApplication(AdFormat f) {
    return Raise(Live(f), [](auto& c) {
        if (c.OnLeftApplication) c.OnLeftApplication();
    });
}

FakeAdNetwork& InstallFakeAdNetwork() {
    auto fake = std::make_unique<FakeAdNetwork>();
    FakeAdNetwork& ref = *fake;
    AdNetwork::UseClient(std::move(fake));
    return ref;
}

FakeAdNetwork& MakeRewardedVideoReady(Harness& harness) {
    FakeAdNetwork& network = InstallFakeAdNetwork();
    if (!Kernel::Current()) {
        // The root stays inactive until its components and the child's are attached, so activation
        // finds the whole set in place.
        auto* root = engine::GameObject::Create("Kernel", nullptr, false);
        root->AddComponent<Kernel>();
        auto* ads = engine::GameObject::Create("AdsManager", &root->transform());
        ads->AddComponent<AdsManager>();
        ads->AddComponent<AdsInstanceAdmob>();
        root->SetActive(true);
    }
    // The wrapper waits up to 3 s for the analytics dependency check, then loads a second later.
    for (int i = 0; i < 600; ++i) {
        // Checked before stepping, so an SDK that is already ready returns without running a
        // frame. 600 frames of 1/60 s give the 10 s in the error.
        if (auto* ads = Kernel::ResolveDirty<AdsManager>(); ads && ads->IsVideoAdsReady()) return network;
        harness.Frames(1);
    }
    throw std::runtime_error("MakeRewardedVideoReady: no rewarded video became ready in 10 s");
}

}  // namespace testing_support
