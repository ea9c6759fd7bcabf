/*
 * Chooses the ad wrappers that take part, decides when an interstitial or rewarded video may
 * start, and reacts to the app regaining focus. Start subscribes to the shared actions, selects
 * the wrappers and sets them up after a delay; a wrapper that reports its index back joins the
 * ready list, which the show, query and banner calls read. Interstitial requests, those on focus
 * return included, pass one gate that tests the flags, the level, the time gap and readiness in
 * that order. Interstitials and rewarded videos both restart that time gap.
 */
#include "sdk/ads/AdsManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/automation/Commands.h"
#include "engine/core/DateSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexLogCreator.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/PlayerPrefs.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "shell/LoadingTransition.h"

namespace {

// The clock behind the interstitial gap and the pause time. Both sides of a subtraction must come
// from it; TimeStartInters and TimeStartVideo use UnscaledTime instead and must not be mixed in.
float Now() {
    return static_cast<float>(engine::Time::RealtimeSinceStartup());
}

// The full-screen ad's screen, not kept as the last screen.
void PostAdScreen(ParameterValue name) {
    KorvexLogScreenView view;
    view.screen_name = std::string(ToString(name));
    view.screen_class = view.screen_name;
    view.saveLastScreen = false;
    view.Post(false);
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// The event is built on first use, so a listener may subscribe at any point of start-up, and all
// callers share the same one.
engine::Event<bool>& AdsManager::OnInterstitialAdsNotShow() {
    static engine::Event<bool> event;
    return event;
}

// These flags are static and outlive the manager object, so destroying it does not lower them.
// Listeners of the static event are dropped too.
void AdsManager::ResetShared() {
    AppLeaving = VideoOpened = OpenAdsOrInterstitialOpened = BannerOpened = NotShowBanner = false;
    BannerHeight = 0;
    OnInterstitialAdsNotShow().Clear();
}

void AdsManager::Unregistered(const std::type_info& type) {
    throw std::logic_error(std::string("AdsManager: no active ad network of type ") + type.name());
}

// ---- start-up ---------------------------------------------------------------------------------

void AdsManager::Start() {
    _onInitialized = _onAnAdsInstanceInitialized.Add([this](int index) { CheckInitialized(index); });
    _onVideoLoadedSub = onVideoLoaded.Add([this](bool ready) { isVideoReady = ready; });
    _onRewarded = onVideoRewarded.Add([this] { OnVideoFinishHandler(); });
    SelectInstances();
    SetInitialized(true);
    AdsAfter(*this, SETUP_DELAY, false, [this] { SetupInstances(); });
}

// A configured platform may select several wrappers, kept in component order. The fallbacks below
// ensure that the list is empty only when the object has no wrapper at all.
void AdsManager::SelectInstances() {
    std::vector<AdsInstance*> all = gameObject().GetComponents<AdsInstance>();
    _adsInstances.clear();
    // A lone wrapper is used whatever mediation_platform says. Past this point there are at least
    // two, so all.front() below has an element to return.
    if (all.size() <= 1) {
        _adsInstances = all;
        return;
    }
    auto firstDefault = [&]() -> AdsInstance* {
        auto it = std::find_if(all.begin(), all.end(), [](AdsInstance* a) { return a->isDefault; });
        return it == all.end() ? nullptr : *it;
    };
    std::string current = RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform);
    std::string platform =
        PlayerPrefRemoteString(RemoteConfigKey::mediation_platform, current).DefaultValueWhenEmpty();
    if (platform.empty()) {
        if (auto* d = firstDefault()) {
            _adsInstances = {d};
            return;
        }
    } else {
        DevLog::Info(LogType::Ads, "mediation_platform is {}", platform);
        for (auto* a : all)
            if (a->IsRemoteActive(platform)) _adsInstances.push_back(a);
    }
    // Reached when no wrapper accepts the platform, or when the platform is empty and no wrapper
    // is marked default. The default wins, then the first component.
    if (_adsInstances.empty()) _adsInstances = {firstDefault() ? firstDefault() : all.front()};
}

// The index given to each wrapper is its position in _adsInstances, and CheckInitialized looks it
// up there again, so the list must keep its order once setup has begun.
void AdsManager::SetupInstances() {
    for (std::size_t i = 0; i < _adsInstances.size(); ++i) {
        AdsInstance* a = _adsInstances[i];
        a->SetupAction(static_cast<int>(i), _onAnAdsInstanceInitialized, onVideoLoaded, onVideoRewarded,
                       onBannerShow, true);
        // typeid of the dereferenced pointer gives the concrete class, so GetScreen finds a
        // wrapper only by its exact type, not by a base class. Of two wrappers with the same
        // class, the later one is kept.
        _screenContainer[typeid(*a)] = a;
    }
}

// Wrappers enter the ready list in the order they report, and that order is the priority when an
// ad source is picked. A repeated report adds nothing, and an index outside the list is ignored.
void AdsManager::CheckInitialized(int index) {
    if (index < 0 || index >= static_cast<int>(_adsInstances.size())) return;
    AdsInstance* a = _adsInstances[static_cast<std::size_t>(index)];
    if (std::find(_readyAdsInstances.begin(), _readyAdsInstances.end(), a) == _readyAdsInstances.end())
        _readyAdsInstances.push_back(a);
    // With two wrappers, the first report makes 1 of 2 and nothing happens; the second makes 2 of
    // 2 and raises onReady. A wrapper that never reports holds onReady back, but those already in
    // the ready list can still show ads.
    if (!TrueInitialized && _readyAdsInstances.size() == _adsInstances.size()) {
        onReady.Invoke();
        TrueInitialized = true;
        onReady.Destroy();
    }
}

// ---- interstitials ----------------------------------------------------------------------------

bool AdsManager::ShowInterstitial(const std::string& placementName, bool isOnFocus, int level,
                                  const LogParameters& logs) {
    // Recorded ahead of the gate, so refused requests appear as well; a refusal that gives a
    // reason adds its own "ad" record.
    engine::automation::Record("ad_request", {{"format", "interstitial"},
                                              {"placement", placementName},
                                              {"isOnFocus", isOnFocus},
                                              {"level", level}});
    Kernel::LogInterstitial(placementName, logs);
    KorvexLogShowInterstitial log;
    log.level = level;
    log.mode = "classic";
    log.placement = placementName;
    // The level threshold is off here, yet log.level still matters, because the gate uses it to
    // look up the by-level time gap.
    return ShowInterstitial(std::move(log), isOnFocus, false, nullptr, 0);
}

void AdsManager::Refuse(const std::string& line) {
    DevLog::Write(LogType::Ads, line);
    engine::automation::Record("ad", {{"format", "interstitial"}, {"event", "refused"}, {"reason", line}});
}

// The first failing check ends the search, so at most one reason is recorded per request. A
// refusal by CustomValid returns null without recording any.
AdsInstance* AdsManager::ValidInterstitialSource(const KorvexLogShowInterstitial& log, bool conditionLevel) {
    if (!CustomValid()) return nullptr;
    for (auto [name, value] : {std::pair{"BannerOpened", BannerOpened},
                               std::pair{"OpenAdsOrInterstitialOpened", OpenAdsOrInterstitialOpened},
                               std::pair{"VideoOpened", VideoOpened}, std::pair{"AppLeaving", AppLeaving}}) {
        if (value) {
            Refuse(fmt::format("Couldn't start inters Ads :'{}:{}", name, BoolText(value)));
            return nullptr;
        }
    }
    if (conditionLevel) {
        auto threshold = RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial);
        // A level equal to the threshold passes: with a threshold of 5, level 4 is refused and
        // level 5 goes on.
        if (log.level < threshold) {
            Refuse(fmt::format("Couldn't start inters Ads : Level condition not valid {}={} < {}(condition)",
                               "level", log.level, threshold));
            return nullptr;
        }
    }
    // The remote value has 64 bits. Clamping turns 3000000000 into 2147483647; a plain narrowing
    // could wrap it to a negative gap, which would let every request through.
    int configured = static_cast<int>(std::clamp<std::int64_t>(
        RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), INT_MIN, INT_MAX));
    auto* controller = RemoteConfigHelper::Controller();
    // Without a controller there is no by-level lookup and the configured gap applies as it is.
    int gap = controller
                  ? controller->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                                log.level, configured)
                  : configured;
    float elapsed = Now() - _lastTimeShowInters;
    // With a gap of 30 and the last ad at 100 s, a request at 125 s is refused and one at 130 s
    // passes. Before the first ad the last time is -999, so a request 10 s after start-up counts
    // as 1009 s elapsed.
    if (elapsed < static_cast<float>(gap)) {
        Refuse(fmt::format("Couldn't start inters Ads : Time gap invalid {:.1f} < interstitial_time_gap={})",
                           elapsed, gap));
        return nullptr;
    }
    // An empty ready list only logs an error here; the loop then finds nothing and the usual
    // refusal follows.
    if (_readyAdsInstances.empty()) engine::Log::Error("Korvex no AdsIntance initialized");
    for (auto* a : _readyAdsInstances)
        if (a->IsInterstitialReady()) return a;
    Refuse(fmt::format("Couldn't start inters Ads : No ads ready, total source ={}", _adsInstances.size()));
    return nullptr;
}

bool AdsManager::ShowInterstitial(KorvexLogShowInterstitial log, bool isOnFocus, bool conditionLevel,
                                  std::function<void()> actionAfterAds, int loadingIndex) {
    // Set before the gate, so a refused request also overwrites the start time and the placement
    // name.
    TimeStartInters = static_cast<float>(engine::Time::UnscaledTime());
    KorvexAnalyticTracker::InterstitialLogName = log.placement;
    AdsInstance* source = ValidInterstitialSource(log, conditionLevel);
    if (!source) {
        if (actionAfterAds) {
            DevLog::Info(LogType::Ads, "no ads, invoke action");
            actionAfterAds();
        }
        return false;
    }
    // Counts acceptance, not display: behind a curtain the ad is shown later, after this method
    // has returned true.
    ++_interstitialsAccepted;
    if (auto* curtain = FindLoadingTransition()) {
        StartRoutine(ShowBehindCurtain(source, curtain, std::move(log), isOnFocus, std::move(actionAfterAds),
                                       loadingIndex));
    } else {
        // Without a curtain the follow-up action runs as soon as Show returns.
        Show(*source, log, isOnFocus);
        if (actionAfterAds) actionAfterAds();
    }
    return true;
}

// The curtain is optional, and null means the ad is shown directly. A found curtain is remembered
// through a weak reference; while there is none, the search is repeated for each accepted request.
LoadingTransition* AdsManager::FindLoadingTransition() {
    if (auto* known = _loadingTransition.Get()) return known;
    LoadingTransition* found = LoadingTransition::Instance();
    if (!found)
        if (auto* object = engine::FindObject("LoadingTransition"))
            found = object->GetComponent<LoadingTransition>();
    if (found && !found->IsRegistered()) found->Register();
    _loadingTransition = found;
    return found;
}

// The wrapper or the curtain may be destroyed while this routine waits, so both are looked up
// again through weak references after the wait. The log and action are taken by value because the
// caller has returned by then. If the wrapper is gone no ad is shown, but the action still runs;
// if the curtain is gone the action is called directly, so the caller is not left waiting.
engine::Routine AdsManager::ShowBehindCurtain(engine::Weak<AdsInstance> source, LoadingTransition* curtain,
                                              KorvexLogShowInterstitial log, bool isOnFocus,
                                              std::function<void()> actionAfterAds, int loadingIndex) {
    engine::Weak<LoadingTransition> weakCurtain(curtain);
    co_await curtain->LoadingIn(loadingIndex);
    if (auto* s = source.Get()) Show(*s, log, isOnFocus);
    if (auto* c = weakCurtain.Get())
        co_await c->LoadingOut(std::move(actionAfterAds));
    else if (actionAfterAds)
        actionAfterAds();
}

void AdsManager::Show(AdsInstance& source, KorvexLogShowInterstitial& log, bool isOnFocus) {
    source.ShowInterstitial(isOnFocus);
    // The gap restarts at the show call, not when the ad is closed, so time spent watching the ad
    // counts towards it.
    _lastTimeShowInters = Now();
    PostAdScreen(ParameterValue::IntersAds);
    onInterstitialShow.Invoke(true);
    log.Post(false);
    Kernel::LogAppFlyer(EventNameEnumForAf::af_ad_view,
                        {LogParameter(ParameterEnum::af_adrev_ad_type, "show_interstitial")});
    Kernel::LogAppFlyer(EventNameEnumForAf::show_interstitial);
    DevLog::Info(LogType::Ads, "ShowInterstitial invoked");
}

// ---- rewarded videos --------------------------------------------------------------------------

void AdsManager::ShowVideoAds(std::function<void()> rewardedAction, const std::string& placementName,
                              const LogParameters& logs) {
    ShowVideoAds(std::move(rewardedAction),
                 KorvexLogCreator::CreateDefaultLogRewarded(placementName, "", "", logs));
}

void AdsManager::ShowVideoAds(std::function<void()> rewardedAction, KorvexLogVideoRewarded log) {
    KorvexAnalyticTracker::RewardedLogName = log.placement;
    TimeStartVideo = static_cast<float>(engine::Time::UnscaledTime());
    auto it = std::find_if(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                           [](AdsInstance* a) { return a->IsVideoAdsReady(); });
    // With no video ready the method returns without calling or storing the action, and the caller
    // gets no signal.
    if (it == _readyAdsInstances.end()) {
        DevLog::Info(LogType::Ads, "ShowVideoAds: no video ready");
        return;
    }
    // Copied first because the log is moved away on the next line, while LogStartVideo still needs
    // the placement.
    std::string placement = log.placement;
    // The log and action are stored before the wrapper is asked to show, so a reward raised from
    // inside that call already finds them.
    _videoLog = std::move(log);
    _rewardedAction = std::move(rewardedAction);
    (*it)->ShowVideoAds();
    VideoOpened = true;
    // A video also holds back interstitials: with a gap of 30, a video started at 100 s blocks
    // them until 130 s.
    _lastTimeShowInters = Now();
    Kernel::LogStartVideo(placement);
    PostAdScreen(ParameterValue::RewardedAds);
}

void AdsManager::OnVideoFinishHandler() {
    // Once per video: a second reward notice of the same video pays nothing.
    if (auto action = std::exchange(_rewardedAction, nullptr)) action();
    // Only the action is limited to one run; the log and the events below are sent for each reward
    // notice.
    _videoLog.Post(false);
    // Asked again because the finished video may have been the only one loaded, while another
    // ready wrapper may still hold one.
    isVideoReady = IsVideoAdsReady();
    Kernel::LogAppFlyer(EventNameEnumForAf::video_rewarded);
    Kernel::LogAppFlyer(EventNameEnumForAf::af_ad_view,
                        {LogParameter(ParameterEnum::af_adrev_ad_type, "video_rewarded")});
}

// The query is a pointer to a virtual method, so the call reaches each wrapper's own override.
// With no ready wrapper the answer is false.
bool AdsManager::AnyReadyInstance(bool (AdsInstance::*query)()) const {
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [query](AdsInstance* a) { return (a->*query)(); });
}

bool AdsManager::IsVideoAdsReady() {
    return AnyReadyInstance(&AdsInstance::IsVideoAdsReady);
}

bool AdsManager::IsInterstitialAdsReady() {
    return AnyReadyInstance(&AdsInstance::IsInterstitialReady);
}

bool AdsManager::IsBannerShowing() {
    return AnyReadyInstance(&AdsInstance::BannerIsShowing);
}

bool AdsManager::IsVideoShowing() {
    return AnyReadyInstance(&AdsInstance::VideoIsShowing);
}

bool AdsManager::IsIntersShowing() {
    return AnyReadyInstance(&AdsInstance::IntersIsShowing);
}

engine::Subscription AdsManager::AddOnVideoLoaded(std::function<void(bool)> listener) {
    return onVideoLoaded.Add(std::move(listener));
}

// ---- banners and reloading --------------------------------------------------------------------

void AdsManager::CheckShowBanner() {
    for (auto* a : _readyAdsInstances) a->CheckShowBanner();
}

void AdsManager::DestroyBanner() {
    for (auto* a : _readyAdsInstances) a->DestroyBanner();
}

// Only the wrapper that became ready first is switched; before any is ready the call does nothing.
void AdsManager::SwitchBanner(bool toNative) {
    if (!_readyAdsInstances.empty()) _readyAdsInstances.front()->SwitchNativeBanner(toNative);
}

void AdsManager::HideNative() {
    for (auto* a : _readyAdsInstances) a->HideNative();
}

void AdsManager::ClearAds() {
    for (auto* a : _readyAdsInstances) a->RequestNewAds();
}

void AdsManager::StartEnableBanner() {
    // Lowered before the check, so a wrapper that reads the flag during CheckShowBanner already
    // sees banners allowed.
    NotShowBanner = false;
    CheckShowBanner();
}

// ---- focus and pause --------------------------------------------------------------------------

void AdsManager::OnApplicationPause(bool paused) {
    DevLog::Info(LogType::Ads, "OnApplicationPause {}", paused);
    _applicationOutTime = Now();
}

void AdsManager::OnApplicationFocus(bool focused) {
    if (!focused) {
        _lastOutFocusTime = engine::DateSource::WallNow();
        _focusLost = true;
        return;
    }
    // A focus return that arrives before Start has marked the service initialised is ignored.
    if (Initialized()) FocusRegained();
}

void AdsManager::FocusRegained() {
    // The dispose test needs remote values and a recorded focus loss. Without the second
    // condition, the first focus notice would measure from the default time point and give a
    // meaningless time away.
    if (FireBaseController::FireBaseRemoteReady && _focusLost) {
        auto away = std::chrono::duration_cast<std::chrono::seconds>(engine::DateSource::WallNow() -
                                                                     _lastOutFocusTime);
        // The seconds part of the time away (0 to 59), not the total (docs/remote-config.md).
        auto seconds = away.count() % 60;
        // With a threshold of 5, 130 s away leaves 10 and the ads are dropped, while 120 s away
        // leaves 0 and they are kept. After dropping, the method stops, since the replacements
        // have only just been requested.
        if (RemoteConfigHelper::GetValueInt(RemoteConfigKey::seconds_to_dispose_ads) < seconds) {
            ClearAds();
            Refuse("Show inters fail :Dispose all ads");
            return;
        }
    }
    if (!Kernel::IsReady()) return Refuse("Show inters fail : Kernel not ready");
    if (engine::Time::TimeSinceStart() < TOO_SOON_SECONDS)
        return Refuse("Show inters fail : Time too soon < 3s");
    if (!OnApplicationFocusValid()) return Refuse("Show inters fail : OnApplicationFocusValid is False");
    if (Now() - _applicationOutTime > OUT_TIME_TOO_LONG) {
        Refuse("Show inters fail : _applicationOutTime too long");
        _applicationOutTime = Now();
        return;
    }
    // The gate runs when the delay ends, not now, so a flag raised in between still blocks the
    // interstitial.
    AdsAfter(*this, FOCUS_INTERSTITIAL_DELAY, true, [this] { ShowOnFocus(); });
}

void AdsManager::ShowOnFocus() {
    auto log = KorvexLogCreator::CreateDefaultLogInterstitial("on_focus");
    if (!ShowInterstitial(std::move(log), true, inFocusIntersLevelCondition, nullptr, 0))
        OnInterstitialAdsNotShow().Invoke(true);
    // Tested after the request above, so AppLeaving is still up when the gate reads it and the
    // return from a deliberate exit shows no interstitial. It is lowered 10 s later; BannerOpened
    // follows the same pattern with 3 s. The lambdas capture nothing because the flags are static.
    if (AppLeaving) AdsAfter(*this, APP_LEAVING_CLEAR, true, [] { AppLeaving = false; });
    if (BannerOpened) AdsAfter(*this, BANNER_OPENED_CLEAR, true, [] { BannerOpened = false; });
}
