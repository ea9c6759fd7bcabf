// The house-ads network: our own creatives, served with a configurable latency and fill rate and
// shown on screen over the game.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/render/Screen.h"
#include "sdk/clients/AdNetworkClient.h"
#include "sdk/clients/HouseAdView.h"
#include "sdk/clients/HouseAds.h"

namespace Korvex::Clients {
namespace {

constexpr const char* ADAPTER = "HouseAds";

// Error codes as mediation SDKs number them.
constexpr int ERROR_INVALID_REQUEST = 1;
constexpr int ERROR_NETWORK = 2;
constexpr int ERROR_NO_FILL = 3;
constexpr int ERROR_ALREADY_SHOWN = 4;
constexpr int ERROR_NOT_READY = 5;
constexpr int ERROR_ANOTHER_AD = 6;

// The formats left out are shown inline: they can be hidden and shown again, and they stay in the
// Loaded phase while visible.
bool IsFullScreen(AdFormat f) {
    return f == AdFormat::Interstitial || f == AdFormat::AppOpen || f == AdFormat::Rewarded;
}

void Record(AdFormat format, const char* event,
            engine::automation::Json extra = engine::automation::Json::object()) {
    // Leaves before building the event when nothing records. Below, a key in extra replaces a
    // format or event entry of the same name.
    if (!engine::automation::Recording()) return;
    engine::automation::Json data{{"format", AdFormatName(format)}, {"event", event}};
    for (auto& [k, v] : extra.items()) data[k] = v;
    engine::automation::Record("ad", std::move(data));
}

// The state of one ad, shared between its HouseAd handle and the jobs and view callbacks, which
// hold it weakly. Loading ends in Loaded or Failed; a full-screen ad goes on to Showing and then
// Closed, and cannot be shown again after that.
struct Core {
    enum class Phase { Loading, Loaded, Failed, Showing, Closed };

    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    AdCallbacks callbacks;
    Phase phase = Phase::Loading;
    // Needed beside the weak pointers: a running job holds a temporary strong one, so the core can
    // outlive its handle for the length of that call.
    bool destroyed = false;
    HouseCreative creative;
    std::string responseId;
    engine::Weak<HouseAdView> view;
    double shownAt = 0;
    bool rewarded = false;
    // Limits the impression to one per ad, however often a banner is hidden and shown again.
    bool paid = false;
    bool hidden = false;  // banners

    ~Core() { RemoveView(); }
    void RemoveView() {
        if (auto* v = view.Get()) {
            // Hidden first, so the ad is off screen no matter when the destruction takes effect.
            v->gameObject().SetActive(false);
            engine::GameObject::Destroy(&v->gameObject());
        }
        view.Reset();
    }
};

// Everything the network does later runs from here, at the start of a frame: never inside the
// call that caused it, and not at all once its owner is gone.
struct Job {
    double due = 0;
    std::uint64_t sequence = 0;
    // An expired owner and no owner look the same through the weak pointer. This flag tells them
    // apart, so a job posted without an owner still runs.
    bool owned = false;
    std::weak_ptr<void> owner;
    std::function<void()> run;
};

// Jobs that come due while the due ones run (a callback that loads or shows again) run in the same
// frame, after the callback has returned; a chain longer than this waits for the next frame.
constexpr int MAX_PASSES_PER_FRAME = 16;

// The creative counter is kept per format, and the random generator is made at the first draw.
struct Network {
    std::vector<Job> jobs;
    std::uint64_t sequence = 0;
    std::vector<std::weak_ptr<Core>> onScreen;
    std::optional<std::mt19937> random;
    std::uint64_t responses = 0;
    std::array<std::size_t, AD_FORMAT_COUNT> nextCreative{};
};

void Tick();

// On a world reset the whole Network is replaced: waiting jobs are dropped without running, and
// the next draw seeds the generator anew.
Network& N() {
    static Network n;
    static const bool installed = [] {
        engine::World::Get().AddSystem(engine::World::Phase::BeforeUpdate, Tick, [] { N() = Network{}; });
        return true;
    }();
    (void)installed;
    return n;
}

// Owned is worked out before owner is moved from. The job stores the owner weakly, so waiting does
// not keep an ad alive. With the clock at 10 and a delay of 0.3, the job is due at 10.3; the
// sequence number settles ties.
void Post(std::shared_ptr<void> owner, double delay, std::function<void()> run) {
    Network& n = N();
    bool owned = owner != nullptr;
    n.jobs.push_back(
        {engine::Time::UnscaledTime() + delay, n.sequence++, owned, std::move(owner), std::move(run)});
}

// Runs one of the ad's callbacks later, unless the ad is destroyed by then.
template <class F, class... A>
void Later(const std::shared_ptr<Core>& core, F AdCallbacks::*member, A... args) {
    // Holds the core weakly, since a strong pointer inside the job would keep it alive and defeat
    // the owner check in Tick.
    std::weak_ptr<Core> weak = core;
    Post(core, 0, [weak, member, args...] {
        auto c = weak.lock();
        if (!c || c->destroyed) return;
        // The callback may destroy the ad (and its callbacks): call a copy.
        if (auto fn = c->callbacks.*member) fn(args...);
    });
}

// Reproducible per seed, and apart from the game's own random stream, so ads do not change levels.
float Draw() {
    Network& n = N();
    if (!n.random) n.random.emplace(engine::Random::CurrentSeed() ^ 0x5eed'adu);
    // Keeps the upper 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and 1 is not reached. With the "less than" test in Load, a fill rate of 1
    // therefore passes every draw and a rate of 0 passes none.
    return static_cast<float>((*n.random)() >> 8) / static_cast<float>(1u << 24);
}

// The phase changes at once, while the game hears of it from a later job.
void Fail(const std::shared_ptr<Core>& core, AdError error) {
    core->phase = Core::Phase::Failed;
    Record(core->format, "failed", {{"code", error.Code}, {"message", error.Message}});
    Later(core, &AdCallbacks::OnFailedToLoad, error);
}

void ShowBannerView(const std::shared_ptr<Core>& core);

void Fill(const std::shared_ptr<Core>& core) {
    Network& n = N();
    const auto& creatives = HouseAds::Settings().Creatives;
    auto& next = n.nextCreative[static_cast<std::size_t>(core->format)];
    // Creatives take turns within a format: with three of them, successive fills use 0, 1, 2 and
    // then 0 again.
    core->creative = creatives[next++ % creatives.size()];
    core->responseId = fmt::format("house-{}", ++n.responses);
    core->phase = Core::Phase::Loaded;
    Record(core->format, "loaded", {{"creative", core->creative.Id}});
    Later(core, &AdCallbacks::OnLoaded);
    // A banner appears by itself once filled, unless Hide was called while it loaded; other
    // formats wait for Show. OnLoaded is posted first, so the game hears of the load before the
    // payment.
    if (core->format == AdFormat::Banner && !core->hidden) ShowBannerView(core);
}

void Impression(const std::shared_ptr<Core>& core) {
    // Sets the flag and tests its old value in one step, so later calls for the same ad do
    // nothing.
    if (std::exchange(core->paid, true)) return;
    const auto& s = HouseAds::Settings();
    AdValue value{s.ValueMicros[static_cast<std::size_t>(core->format)], AdPrecision::PublisherProvided,
                  s.CurrencyCode};
    Record(core->format, "shown", {{"creative", core->creative.Id}, {"micros", value.ValueMicros}});
    Later(core, &AdCallbacks::OnPaid, value);
}

void Close(const std::weak_ptr<Core>& weak) {
    auto core = weak.lock();
    // The phase test makes a second close harmless, for example a close tap on an ad that a
    // creative tap has already closed.
    if (!core || core->phase != Core::Phase::Showing) return;
    core->RemoveView();
    core->phase = Core::Phase::Closed;
    Record(core->format, "closed");
    Later(core, &AdCallbacks::OnClosed);
}

void Tap(const std::weak_ptr<Core>& weak) {
    auto core = weak.lock();
    if (!core) return;
    // Copied out of the core because the job that opens it has no owner and may run after the ad
    // is destroyed.
    std::string destination = core->creative.Destination;
    Record(core->format, "clicked", {{"destination", destination}});
    Later(core, &AdCallbacks::OnClicked);
    // The creative leads into the game, not out of it: the ad closes and its destination opens.
    if (IsFullScreen(core->format)) {
        Close(weak);
    } else {
        // An inline ad stays on screen after a tap, so opened and closed are reported as a pair
        // without touching its phase or view.
        Later(core, &AdCallbacks::OnOpened);
        Later(core, &AdCallbacks::OnClosed);
    }
    // Posted after the callbacks, so its higher sequence number lets the game handle the click and
    // the close before the destination opens. With no owner, it still runs if one of those
    // callbacks destroys the ad.
    Post(nullptr, 0, [destination] { HouseAds::OpenDestination(destination); });
}

void Wire(const std::shared_ptr<Core>& core, HouseAdView* view) {
    // The view gets weak pointers, so its handlers do not keep the core alive, and a tap after the
    // ad is gone does nothing.
    std::weak_ptr<Core> weak = core;
    view->OnCreativeTapped = [weak] { Tap(weak); };
    view->OnCloseTapped = [weak] { Close(weak); };
    core->view = view;
}

void ShowBannerView(const std::shared_ptr<Core>& core) {
    // The view is built once and reused: Hide only deactivates it, and a later Show activates it
    // again.
    if (!core->view) Wire(core, HouseAdView::Build(core->format, core->creative));
    core->view->gameObject().SetActive(true);
    Impression(core);
}

int SecondsLeft(double total, double elapsed) {
    // Rounds up, so a countdown of 5 shows 3 after 2.1 seconds and reaches 0 only when the time is
    // over. The tiny subtraction keeps a rounding error just above a whole number from adding a
    // second, and the maximum stops it going below 0.
    return std::max(0, static_cast<int>(std::ceil(total - elapsed - 1e-9)));
}

// Both parameters are the same ad: one to work on, the other for Later, which needs the shared
// pointer. App-open ads have no countdown here.
void UpdateCountdown(Core& core, const std::shared_ptr<Core>& shared) {
    auto* view = core.view.Get();
    if (!view) return;
    const auto& s = HouseAds::Settings();
    double elapsed = engine::Time::UnscaledTime() - core.shownAt;
    if (core.format == AdFormat::Interstitial) {
        view->SetCloseCountdown(SecondsLeft(s.InterstitialCloseSeconds, elapsed));
    } else if (core.format == AdFormat::Rewarded) {
        int left = SecondsLeft(s.RewardedSeconds, elapsed);
        // The count stays at 0 on later frames, so the flag is what keeps the reward to one per
        // ad.
        if (left == 0 && !core.rewarded) {
            core.rewarded = true;
            Record(core.format, "rewarded");
            Later(shared, &AdCallbacks::OnUserEarnedReward);
        }
        view->SetRewardCountdown(left);
        view->SetCloseCountdown(left);
    }
}

void Tick() {
    Network& n = N();
    // Countdowns first, so a reward they pay goes out this frame, before any close that follows.
    std::erase_if(n.onScreen, [](const std::weak_ptr<Core>& w) {
        auto c = w.lock();
        return !c || c->phase != Core::Phase::Showing;
    });
    for (const auto& weak : std::vector(n.onScreen))
        if (auto c = weak.lock()) UpdateCountdown(*c, c);
    // The time is read once for all passes, so a callback that posts with no delay has its job
    // picked up by the next pass.
    double now = engine::Time::UnscaledTime();
    for (int pass = 0; pass < MAX_PASSES_PER_FRAME; ++pass) {
        // Moves the jobs that are due to the back of the list. They are taken out before any runs,
        // because a callback may post new jobs and so invalidate iterators into the list.
        auto split =
            std::stable_partition(n.jobs.begin(), n.jobs.end(), [now](const Job& j) { return j.due > now; });
        if (split == n.jobs.end()) break;
        std::vector<Job> due(std::make_move_iterator(split), std::make_move_iterator(n.jobs.end()));
        n.jobs.erase(split, n.jobs.end());
        // Earlier due time first, then posting order. The partition alone would leave jobs in the
        // order they were posted, whatever their delay.
        std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        // The owner is tested just before its job runs, so when one job destroys an ad, that ad's
        // remaining jobs in the same batch are skipped.
        for (auto& job : due)
            if (!job.owned || !job.owner.expired()) job.run();
    }
}

bool FullScreenOnScreen() {
    return std::any_of(N().onScreen.begin(), N().onScreen.end(), [](const std::weak_ptr<Core>& w) {
        auto c = w.lock();
        // The list is cleaned only in Tick, so it may still hold ads that closed since; the phase
        // rules those out. An ad whose view no longer exists does not block others either.
        return c && c->phase == Core::Phase::Showing && c->view;
    });
}

// The caller's handle and the lasting owner of the Core. Destroying it removes the view and
// silences callbacks still waiting.
class HouseAd : public IAd {
public:
    explicit HouseAd(std::shared_ptr<Core> core) : _core(std::move(core)) {}
    ~HouseAd() override {
        _core->destroyed = true;
        _core->RemoveView();
    }

    AdFormat Format() const override { return _core->format; }
    bool IsLoaded() const override { return _core->phase == Core::Phase::Loaded; }
    std::string AdapterName() const override { return _core->responseId.empty() ? "" : ADAPTER; }
    std::string ResponseId() const override { return _core->responseId; }

    void Show() override {
        Core& c = *_core;
        if (!IsFullScreen(c.format)) {
            // Cleared even before the ad has loaded, so a banner still loading will appear when it
            // fills.
            c.hidden = false;
            if (c.phase == Core::Phase::Loaded) ShowBannerView(_core);
            return;
        }
        if (c.phase != Core::Phase::Loaded) {
            bool shown = c.phase == Core::Phase::Showing || c.phase == Core::Phase::Closed;
            // A refused Show leaves the phase alone, so an ad turned away because another is on
            // screen can be shown later.
            Later(_core, &AdCallbacks::OnFailedToShow,
                  shown ? AdError{ERROR_ALREADY_SHOWN, "The ad has already been shown"}
                        : AdError{ERROR_NOT_READY, "The ad is not ready"});
            return;
        }
        if (FullScreenOnScreen()) {
            Later(_core, &AdCallbacks::OnFailedToShow, AdError{ERROR_ANOTHER_AD, "Another ad is on screen"});
            return;
        }
        Wire(_core, HouseAdView::Build(c.format, c.creative));
        c.phase = Core::Phase::Showing;
        c.shownAt = engine::Time::UnscaledTime();
        N().onScreen.push_back(_core);
        // Sets the countdown now, so the view does not wait for the next Tick to show its first
        // number.
        UpdateCountdown(c, _core);
        Later(_core, &AdCallbacks::OnOpened);
        Impression(_core);
    }

    void Hide() override {
        if (IsFullScreen(_core->format)) return;
        // Remembered even when there is no view yet; Fill reads it to keep a banner hidden that
        // loads afterwards.
        _core->hidden = true;
        if (auto* v = _core->view.Get()) v->gameObject().SetActive(false);
    }

    float HeightPixels() const override {
        // An inline ad keeps its height while hidden, since hiding does not change the phase.
        if (_core->phase != Core::Phase::Loaded) return 0;
        float width = static_cast<float>(engine::Screen::Width());
        if (_core->format == AdFormat::Banner) return std::round(width * HouseAdView::BANNER_HEIGHT_RATIO);
        if (_core->format == AdFormat::NativeBanner)
            return std::round(width * HouseAdView::NATIVE_HEIGHT_RATIO);
        return 0;
    }

private:
    std::shared_ptr<Core> _core;
};

class HouseAdsClient : public IAdNetworkClient {
public:
    void SetTestDeviceIds(const std::vector<std::string>& ids) override {
        // Every device sees the same creatives; the list only shows in the log.
        engine::Log::Info("House ads: {} test device(s)", ids.size());
    }

    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override {
        // Owned by the client's token, so the answer is dropped if the client is destroyed first.
        Post(_alive, 0, [done = std::move(done)] {
            if (done) done({{ADAPTER, true, "Ready"}});
        });
    }

    std::unique_ptr<IAd> Load(AdFormat format, const std::string& unitId, AdCallbacks callbacks) override {
        auto core = std::make_shared<Core>();
        core->format = format;
        core->unitId = unitId;
        core->callbacks = std::move(callbacks);
        Record(format, "request", {{"unit", unitId}});
        const auto& s = HouseAds::Settings();
        // The outcome is decided here, at the request, and delivered after the latency, so losing
        // the connection in between does not change it. The first failing check wins, and the
        // random draw comes last, so requests refused earlier do not use up a number.
        std::optional<AdError> error;
        if (unitId.empty())
            error = AdError{ERROR_INVALID_REQUEST, "Invalid request: no ad unit id"};
        else if (engine::Device::InternetReachability() == engine::Device::Reachability::NotReachable)
            error = AdError{ERROR_NETWORK, "Network error: no internet connection"};
        else if (s.Creatives.empty())
            error = AdError{ERROR_NO_FILL, "No fill: the house network has no creatives"};
        else if (!(Draw() < s.FillRate))
            error = AdError{ERROR_NO_FILL, "No fill"};
        std::weak_ptr<Core> weak = core;
        // The job belongs to the ad and not to the client: a load goes on if the client is
        // destroyed, and ends without a callback if the returned handle is.
        Post(core, s.LatencySeconds, [weak, error] {
            auto c = weak.lock();
            if (!c || c->destroyed) return;
            if (error)
                Fail(c, *error);
            else
                Fill(c);
        });
        return std::make_unique<HouseAd>(std::move(core));
    }

private:
    // Its value is not used; its lifetime tells waiting jobs whether the client still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<IAdNetworkClient> MakeAdNetworkClient() {
    // Registers Tick with the world before the first request.
    N();
    return std::make_unique<HouseAdsClient>();
}

}  // namespace Korvex::Clients
