/*
 * Drives one slot per ad format through the shared client: it resolves a unit id, loads, shows and
 * reloads, and turns the client's callbacks into slot states, analytics events and the policy's
 * notifications. SetupAction starts the routine that initialises the SDK, whose completion
 * schedules the first loads. Slot states tie the delayed steps together: a reload timer set by a
 * failure or a full-screen close acts only if the slot is still in that state. The two banner
 * formats take turns on screen, with isNative choosing the visible one.
 */
#include "sdk/ads/AdsInstanceAdmob.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/AppFlyerController.h"
#include "sdk/analytics/FireBaseController.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"
#include "sdk/analytics/KorvexAppLogs.h"
#include "sdk/kernel/DevLog.h"
#include "sdk/kernel/Kernel.h"
#include "sdk/remote_config/RemoteConfigController.h"
#include "sdk/remote_config/RemoteConfigHelper.h"

namespace {

using Korvex::Clients::AdCallbacks;
using Korvex::Clients::AdError;
using AdFormat = Korvex::Clients::AdFormat;

struct FormatKeys {
    RemoteConfigKey id, pam, byLevel;
    const char* logName;  // "Reload {} in ..."
};

using K = RemoteConfigKey;
// In AdFormat order: Banner, Interstitial, AppOpen, Rewarded, NativeBanner.
constexpr FormatKeys FORMAT_KEYS[] = {
    {K::admob_banner_ad_id, K::pam_admob_banner_id, K::by_level_condition_admob_banner_id, "Banner"},
    {K::admob_inter_ad_id, K::pam_admob_interstitial_id, K::by_level_condition_admob_interstitial_id,
     "Interstitial"},
    {K::admob_open_ad_id, K::pam_admob_open_id, K::by_level_condition_admob_open_id, "OpenAds"},
    {K::admob_rewarded_ad_id, K::pam_admob_rewarded_id, K::by_level_condition_admob_rewarded_id, "Rewarded"},
    {K::admob_native_banner_ad_id, K::pam_admob_native_id, K::by_level_condition_admob_native_id,
     "NativeBanner"},
};

// The enum value is the row index, so a new or moved AdFormat value needs its row at the same
// position, or one format would load with another's ids.
const FormatKeys& KeysOf(AdFormat format) {
    return FORMAT_KEYS[static_cast<std::size_t>(format)];
}

const std::string& UnitOf(const AdUnitIds& ids, AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return ids.banner;
        case AdFormat::Interstitial:
            return ids.interstitial;
        case AdFormat::AppOpen:
            return ids.app_open;
        case AdFormat::Rewarded:
            return ids.rewarded;
        case AdFormat::NativeBanner:
            return ids.native_banner;
    }
    return ids.banner;
}

FireBaseController* Analytics() {
    return Kernel::ResolveDirty<FireBaseController>();
}

std::string InstallationId() {
    auto* fb = Analytics();
    return fb ? fb->FirebaseInstanceId : std::string();
}

// The placement a paid impression or a click of this format is booked under.
std::string PlacementOf(AdFormat format, bool click) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::NativeBanner:
            // A click on the native banner is booked as a banner click, while its paid impressions
            // carry an empty placement.
            return click ? "banner" : "";
        case AdFormat::Interstitial:
        case AdFormat::AppOpen:
            return KorvexAnalyticTracker::InterstitialLogName;
        case AdFormat::Rewarded:
            return KorvexAnalyticTracker::RewardedLogName;
    }
    return {};
}

}  // namespace

AdTypeLog AdTypeOf(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return AdTypeLog::banner;
        case AdFormat::Interstitial:
            return AdTypeLog::interstitial;
        case AdFormat::AppOpen:
            return AdTypeLog::app_open;
        case AdFormat::Rewarded:
            return AdTypeLog::rewarded_video;
        case AdFormat::NativeBanner:
            return AdTypeLog::native;
    }
    return AdTypeLog::undefined;
}

void AdsInstanceAdmob::Configure(const AdsUnits& units) {
    androidAppId = units.androidAppId;
    iosAppId = units.iosAppId;
    configured = units.android;
    configured_ios = units.ios;
    testUnits = units.test;
    testDeviceIds = units.testDeviceIds;
}

void AdsInstanceAdmob::Awake() {
    // A wrapper configured in code before it woke keeps what it was given.
    if (configured.interstitial.empty() && configured.rewarded.empty() && configured.banner.empty())
        Configure(AdsUnits::Load());
}

void AdsInstanceAdmob::Update() {
    // Frees the ads parked by Drop, once the callbacks that gave them up have returned.
    _dropped.clear();
}

// The wait in seconds is two to the power of the retry count, with the exponent held between
// MIN_RETRY_EXPONENT and cap: a count of 5 within those limits gives 2^5 = 32 seconds. The floor
// wins if cap lies below it.
double AdsInstanceAdmob::RetryDelay(int retry, int cap) {
    return std::pow(2.0, std::max(MIN_RETRY_EXPONENT, std::min(retry, cap)));
}

// Picks the id by precedence: the test id, then, with enabled_pam on, a non-empty pam value, then
// the remote string with the configured unit as its default. Only that last one goes through the
// by-level rule; test and pam ids return before it.
std::string AdsInstanceAdmob::UnitId(AdFormat format) const {
    if (testAds && !forceDisableTestAds.Value()) return UnitOf(testUnits, format);
    const FormatKeys& keys = KeysOf(format);
    if (RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::enabled_pam)) {
        std::string pam = RemoteConfigHelper::GetValueString(keys.pam, false);
        if (!pam.empty()) return pam;
    }
    std::string fallback =
        PlayerPrefRemoteString(keys.id, UnitOf(configured, format)).DefaultValueWhenEmpty();
    if (fallback.empty()) fallback = UnitOf(configured, format);
    auto* controller = RemoteConfigHelper::Controller();
    return controller ? controller->GetValueByLevel(keys.byLevel, fallback) : fallback;
}

bool AdsInstanceAdmob::IsLoaded(AdFormat format) const {
    const FormatSlot& s = Slot(format);
    return s.state == AdsState::Loaded && s.ad && s.ad->IsLoaded();
}

// Drop is called from within the ad's own callbacks, such as OnClosed, so the ad is only moved
// aside; destroying it at once would free the object whose callback is still running. Afterwards
// the slot holds no ad, so anything read from it, such as the response id, must be read before.
void AdsInstanceAdmob::Drop(FormatSlot& slot) {
    if (slot.ad) _dropped.push_back(std::move(slot.ad));
}

LogParameters AdsInstanceAdmob::SourceParameters(AdFormat format) const {
    const FormatSlot& s = Slot(format);
    return {LogParameter(ParameterEnum::ad_source, s.adapter),
            LogParameter("ad_response_id", s.ad ? s.ad->ResponseId() : std::string())};
}

void AdsInstanceAdmob::Send(const std::string& name, LogParameters parameters, AdFormat format) const {
    if (auto* fb = Analytics()) {
        parameters.insert(parameters.begin(),
                          LogParameter(ParameterEnum::ad_format, std::string(ToString(AdTypeOf(format)))));
        fb->LogEvent(name, fb->GetAdmobParameter(0, std::move(parameters), AdTypeOf(format)));
    }
}

// ---- start-up ---------------------------------------------------------------------------------

void AdsInstanceAdmob::SetupAction(int index, IntAction& onInitialized, BooleanAction& onVideoAdsLoaded,
                                   BaseAction<>& onVideoAdsRewarded, BooleanAction& bannerShowed,
                                   bool bannerShow) {
    // The base call comes first because the start-up routine leads to code that reads these
    // pointers and showBanner. An inactive component does not start the SDK here.
    AdsInstance::SetupAction(index, onInitialized, onVideoAdsLoaded, onVideoAdsRewarded, bannerShowed,
                             bannerShow);
    if (IsActiveAndEnabled()) StartRoutine(StartUp());
}

engine::Routine AdsInstanceAdmob::StartUp() {
    double start = engine::Time::TimeSinceStart();
    // Waits frame by frame for the Firebase dependency check, but for START_WAIT at most, so a
    // check that never succeeds delays the ads without blocking them.
    while (!FireBaseController::DependencyStatusAvailable &&
           engine::Time::TimeSinceStart() - start < START_WAIT)
        co_await engine::NextFrame();
    std::vector<std::string> devices{"SIMULATOR"};
    devices.insert(devices.end(), testDeviceIds.begin(), testDeviceIds.end());
    std::string own = engine::Preferences::GetString(TEST_DEVICE_PREF, "");
    if (!own.empty()) devices.push_back(own);
    auto& client = AdNetwork::Client();
    client.SetTestDeviceIds(devices);
    LogParameters first{LogParameter("flow_seq", "1")};
    if (Kernel::IsReady() && FireBaseController::DependencyStatusAvailable)
        if (auto* fb = Analytics()) fb->LogEvent("admob_sdk_init_start", first);
    // The client is shared and can outlive this component, so the callback holds a weak reference
    // and does nothing once the component is gone.
    client.Initialize([self = engine::Weak<AdsInstanceAdmob>(this)](const auto& adapters) {
        if (auto* admob = self.Get()) admob->OnSdkInitialized(adapters);
    });
}

void AdsInstanceAdmob::OnSdkInitialized(const std::vector<Korvex::Clients::AdapterStatus>& adapters) {
    auto sendComplete = [] {
        if (auto* fb = Analytics())
            fb->LogEvent("admob_sdk_init_complete", LogParameters{LogParameter("flow_seq", "2")});
    };
    // Before the kernel is ready the event waits for KernelLoaded; sendComplete captures nothing,
    // so it relies on no object that might be gone by then.
    if (Kernel::IsReady())
        sendComplete();
    else
        _kernelLoaded = Kernel::KernelLoaded().Add(sendComplete);
    // Must be set before the delayed requests run, as RequestBanner returns early while it is
    // false.
    _initialized = true;
    if (InitializedEvent) InitializedEvent->Invoke(_index);
    for (const auto& a : adapters)
        DevLog::Info(LogType::Ads, "admob Adapter={} InitializationState={}", a.Name,
                     a.Ready ? "Ready" : "NotReady");
    // The first loads are spread out: the banner after 0.5 s and the native banner after 1 s of
    // game time, the full-screen formats after 1 s of real time, so a stopped game clock does not
    // hold them up.
    AdsAfter(*this, 0.5, false, [this] { RequestBanner(AdFormat::Banner); });
    AdsAfter(*this, 1.0, false, [this] { RequestBanner(AdFormat::NativeBanner); });
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::AppOpen, AdFormat::Rewarded})
        AdsAfter(*this, 1.0, true, [this, f] { LoadFullScreen(f); });
}

// ---- full-screen formats ----------------------------------------------------------------------

std::string AdsInstanceAdmob::UnitIdToLoad(AdFormat format) {
    std::string unit = UnitId(format);
    if (unit.empty()) {
        Slot(format).state = AdsState::Failed;
        DevLog::Info(LogType::Ads, "{} not loaded: no unit id", KeysOf(format).logName);
    }
    return unit;
}

// Replaces whatever the slot holds, even an ad that is already loaded. Being offline counts as a
// failure with no error attached, so the usual backoff tries again; a missing unit id sets no
// timer.
void AdsInstanceAdmob::LoadFullScreen(AdFormat format) {
    FormatSlot& s = Slot(format);
    std::string unit = UnitIdToLoad(format);
    if (unit.empty()) return;
    if (!Kernel::IsInternetConnection()) {
        s.state = AdsState::Failed;
        OnFullScreenFailed(format, std::nullopt);
        return;
    }
    s.state = AdsState::Requesting;
    Drop(s);
    if (logFail) DevLog::Info(LogType::Ads, "Request {} {}", KeysOf(format).logName, GetLast(unit, 6));
    s.ad = AdNetwork::Client().Load(format, unit, FullScreenCallbacks(format));
    Send("admob_ad_request", {}, format);
}

AdCallbacks AdsInstanceAdmob::FullScreenCallbacks(AdFormat format) {
    AdCallbacks c;
    c.OnLoaded = [this, format] { OnFullScreenLoaded(format); };
    c.OnFailedToLoad = [this, format](const AdError& e) { OnFullScreenFailed(format, e); };
    c.OnOpened = [this, format] {
        Slot(format).state = AdsState::Showing;
        if (format == AdFormat::Rewarded) {
            if (VideoLoaded) VideoLoaded->Invoke(false);
        } else {
            AdsManager::OpenAdsOrInterstitialOpened = true;
        }
    };
    c.OnClosed = [this, format] { OnFullScreenClosed(format); };
    c.OnFailedToShow = [this, format](const AdError& e) {
        FormatSlot& s = Slot(format);
        if (format != AdFormat::AppOpen) {
            LogParameters p = SourceParameters(format);
            p.emplace_back("error_code", e.Code);
            Send("admob_ad_open_fail", std::move(p), format);
        }
        Drop(s);
        // A video that failed to show goes through the failure path with its growing wait; the
        // other formats are treated as closed and load again after half a second.
        if (format == AdFormat::Rewarded) {
            // The policy set the flag when it asked for the show; nothing will close this video.
            AdsAfter(*this, FLAG_CLEAR_SECONDS, true, [] { AdsManager::VideoOpened = false; });
            OnFullScreenFailed(format, std::nullopt);
            return;
        }
        s.state = AdsState::Closed;
        if (format == AdFormat::Interstitial) KorvexLogLastScreenView().Post(false);
        AdsAfter(*this, 0.5, true, [this, format] {
            if (Slot(format).state == AdsState::Closed) LoadFullScreen(format);
        });
    };
    // The event is sent only once the kernel is ready, but VideoRewarded is raised either way, so
    // the reward does not depend on analytics.
    c.OnUserEarnedReward = [this] {
        if (Kernel::IsReady())
            Send("admob_reward_earn", SourceParameters(AdFormat::Rewarded), AdFormat::Rewarded);
        if (VideoRewarded) VideoRewarded->Invoke();
    };
    c.OnPaid = [this, format](const Korvex::Clients::AdValue& v) { OnPaid(format, v); };
    c.OnClicked = [this, format] { OnClicked(format); };
    if (format == AdFormat::AppOpen)
        c.OnLeftApplication = [] {
            AppFlyerController::SendEvent("af_ad_click", {{"af_adrev_ad_type", ""}});
        };
    return c;
}

void AdsInstanceAdmob::OnFullScreenLoaded(AdFormat format) {
    FormatSlot& s = Slot(format);
    // Back to 1, so the next failure raises it to 2 and the backoff starts from the short end
    // again.
    s.retry = 1;
    s.state = AdsState::Loaded;
    if (format == AdFormat::AppOpen) return;
    s.adapter = s.ad ? s.ad->AdapterName() : std::string();
    Send("admob_ad_load_success", SourceParameters(format), format);
    if (format == AdFormat::Rewarded && VideoLoaded) VideoLoaded->Invoke(true);
}

void AdsInstanceAdmob::OnFullScreenFailed(AdFormat format, const std::optional<AdError>& error) {
    Slot(format).state = AdsState::Failed;
    RetryLater(format, format == AdFormat::Rewarded ? REWARDED_RETRY_CAP : FULL_SCREEN_RETRY_CAP, error);
}

void AdsInstanceAdmob::RetryLater(AdFormat format, int cap, const std::optional<AdError>& error) {
    FormatSlot& s = Slot(format);
    // The count rises before the wait is worked out, so the first failure after a load uses 2,
    // giving 2^2 = 4 seconds if floor and cap allow.
    s.retry += 1;
    double delay = RetryDelay(s.retry, cap);
    Drop(s);
    // Full-screen waits run on real time, banner waits on game time.
    bool banner = format == AdFormat::Banner || format == AdFormat::NativeBanner;
    // If the slot has left Failed by then, another request or a reset has taken over, and this
    // timer must not disturb it.
    AdsAfter(*this, delay, !banner, [this, format, banner] {
        if (Slot(format).state != AdsState::Failed) return;
        if (banner)
            RequestBanner(format);
        else
            LoadFullScreen(format);
    });
    // Callers pass no error when no load was refused, as when offline or after a failed show, and
    // then no load-fail event is sent.
    if (error) Send("admob_ad_load_fail", {LogParameter("error_code", error->Code)}, format);
    DevLog::Info(LogType::Ads, "Reload {} in {} seconds", KeysOf(format).logName, delay);
}

void AdsInstanceAdmob::OnFullScreenClosed(AdFormat format) {
    FormatSlot& s = Slot(format);
    bool logged = format != AdFormat::AppOpen;
    if (logged) KorvexLogLastScreenView().Post(false);
    if (format == AdFormat::Interstitial || (format == AdFormat::Rewarded && Kernel::IsReady()))
        Send("admob_ad_close", {LogParameter(ParameterEnum::ad_source, s.adapter)}, format);
    // Closed marks the slot for the reload half a second later; if RequestNewAds resets it in
    // between, this timer leaves the slot to the load scheduled there.
    s.state = AdsState::Closed;
    Drop(s);
    AdsAfter(*this, 0.5, true, [this, format] {
        if (Slot(format).state == AdsState::Closed) LoadFullScreen(format);
    });
    if (format == AdFormat::Rewarded)
        AdsAfter(*this, FLAG_CLEAR_SECONDS, true, [] { AdsManager::VideoOpened = false; });
    else
        AdsAfter(*this, FLAG_CLEAR_SECONDS, true, [] { AdsManager::OpenAdsOrInterstitialOpened = false; });
}

void AdsInstanceAdmob::ShowInterstitial(bool isOnFocus) {
    // With isOnFocus an app-open ad is preferred if the setting allows it and one is loaded;
    // otherwise the interstitial is tried, and with neither loaded nothing happens.
    if (isOnFocus && useOpenAdsAsInterstitial.Value() && IsLoaded(AdFormat::AppOpen)) {
        Slot(AdFormat::AppOpen).ad->Show();
        return;
    }
    if (IsLoaded(AdFormat::Interstitial)) Slot(AdFormat::Interstitial).ad->Show();
}

bool AdsInstanceAdmob::IntersIsShowing() {
    return State(AdFormat::Interstitial) == AdsState::Showing ||
           State(AdFormat::AppOpen) == AdsState::Showing;
}

void AdsInstanceAdmob::ShowVideoAds() {
    if (IsLoaded(AdFormat::Rewarded)) Slot(AdFormat::Rewarded).ad->Show();
}

// ---- paid impressions and clicks ---------------------------------------------------------------

void AdsInstanceAdmob::OnPaid(AdFormat format, const Korvex::Clients::AdValue& v) {
    FormatSlot& s = Slot(format);
    // OnFullScreenLoaded stores no adapter for app-open ads, so the name is fetched here while the
    // slot still holds the ad.
    if (s.adapter.empty() && s.ad) s.adapter = s.ad->AdapterName();
    // ValueMicros counts millionths of the currency: 2500000 is logged as revenue 2.5. The event
    // below keeps micros in an int, so 3000000000 is cut to INT_MAX, 2147483647, and a negative
    // value to 0.
    KorvexAnalyticTracker::LogRevenue(AdsPlatform::googleadmob, s.adapter,
                                      static_cast<double>(v.ValueMicros) / 1e6,
                                      Korvex::Clients::AdPrecisionName(v.Precision), AdTypeOf(format),
                                      InstallationId(), PlacementOf(format, false), v.CurrencyCode);
    LogParameters p{LogParameter(ParameterEnum::ad_source, s.adapter),
                    LogParameter(ParameterEnum::ad_value,
                                 static_cast<int>(std::clamp<std::int64_t>(v.ValueMicros, 0, INT_MAX))),
                    LogParameter("ad_response_id", s.ad ? s.ad->ResponseId() : std::string())};
    Send("admob_ad_open_success", std::move(p), format);
}

void AdsInstanceAdmob::OnClicked(AdFormat format) {
    KorvexPaidAdClick click;
    click.ad_format = AdTypeOf(format);
    click.ad_placement = PlacementOf(format, true);
    click.fb_instance_id = InstallationId();
    click.Post(false);
}

// ---- banners ------------------------------------------------------------------------------------

void AdsInstanceAdmob::RaiseBannerShow(bool shown) {
    if (OnBannerShow) OnBannerShow->Invoke(shown);
}

// Asks again only for slots with neither an ad nor a request pending; Loaded, Hidden and
// Requesting ones are left alone, so repeated calls do not reload a live banner.
void AdsInstanceAdmob::CheckShowBanner() {
    for (AdFormat f : {AdFormat::Banner, AdFormat::NativeBanner}) {
        AdsState st = State(f);
        if (st == AdsState::NotStart || st == AdsState::Failed || st == AdsState::Closed) RequestBanner(f);
    }
}

// The checks end a request in different ways: a missing id leaves Failed with no timer, being
// offline goes to Failed with a retry, and showBanner off returns the slot to NotStart so that
// CheckShowBanner can ask again later.
void AdsInstanceAdmob::RequestBanner(AdFormat format) {
    if (format == AdFormat::NativeBanner && !LoadNative()) return;
    FormatSlot& s = Slot(format);
    std::string unit = UnitIdToLoad(format);
    if (unit.empty()) return;
    if (AdsManager::NotShowBanner) {
        DevLog::Info(LogType::Ads, "Banner not show NotShowBanner");
        return;
    }
    if (!Kernel::IsInternetConnection()) {
        OnBannerFailed(format, std::nullopt);
        return;
    }
    if (!showBanner) {
        s.state = AdsState::NotStart;
        return;
    }
    // A second request would drop the ad still loading, and before the SDK is ready nothing may be
    // loaded; OnSdkInitialized schedules the banners itself.
    if (s.state == AdsState::Requesting || !_initialized) return;
    Drop(s);
    AdCallbacks c;
    c.OnLoaded = [this, format] { OnBannerLoaded(format); };
    c.OnFailedToLoad = [this, format](const AdError& e) { OnBannerFailed(format, e); };
    c.OnOpened = [this] {
        AdsManager::BannerOpened = true;
        AdsAfter(*this, 0.1, false, [this] { RaiseBannerShow(false); });
    };
    c.OnClosed = [this, format] { OnBannerClosed(format); };
    c.OnPaid = [this, format](const Korvex::Clients::AdValue& v) { OnPaid(format, v); };
    c.OnClicked = [this, format] { OnClicked(format); };
    _lastBanner = unit;
    s.ad = AdNetwork::Client().Load(format, unit, std::move(c));
    s.state = AdsState::Requesting;
    Send("admob_ad_request", {}, format);
}

void AdsInstanceAdmob::OnBannerLoaded(AdFormat format) {
    FormatSlot& s = Slot(format);
    s.state = AdsState::Loaded;
    s.retry = 1;
    s.adapter = s.ad ? s.ad->AdapterName() : std::string();
    // True when the loaded format is the one chosen by isNative: with isNative false, Banner gives
    // false == false, so it shows, and NativeBanner gives true == false, so it is hidden.
    bool onShow = (format == AdFormat::NativeBanner) == isNative;
    if (onShow) {
        if (s.ad) s.ad->Show();
        if (format == AdFormat::Banner) AdsManager::BannerHeight = s.ad ? s.ad->HeightPixels() : 0.f;
        RaiseBannerShow(true);
    } else if (s.ad) {
        s.ad->Hide();
        s.state = AdsState::Hidden;
    }
    Send("admob_ad_load_success", SourceParameters(format), format);
}

void AdsInstanceAdmob::OnBannerFailed(AdFormat format, const std::optional<AdError>& error) {
    Slot(format).state = AdsState::Failed;
    AdsAfter(*this, 0.1, false, [this] { RaiseBannerShow(false); });
    RetryLater(format, REWARDED_RETRY_CAP, error);
}

void AdsInstanceAdmob::OnBannerClosed(AdFormat format) {
    // Sent first, while the slot still holds the ad whose response id is logged.
    Send("admob_ad_close", SourceParameters(format), format);
    if (format == AdFormat::Banner) {
        DestroyBanner();
    } else {
        Drop(Slot(format));
        Slot(format).state = AdsState::NotStart;
    }
    AdsAfter(*this, 0.5, false, [this, format] { RequestBanner(format); });
    AdsAfter(*this, 0.1, false, [this] { RaiseBannerShow(false); });
    AdsAfter(*this, BANNER_FLAG_CLEAR_SECONDS, false, [] { AdsManager::BannerOpened = false; });
}

// Together with ShowHiddenView this moves a slot between Loaded and Hidden without a new load; a
// false result means that the state did not fit and nothing was touched.
bool AdsInstanceAdmob::HideView(FormatSlot& s) {
    if (s.state != AdsState::Loaded || !s.ad) return false;
    s.ad->Hide();
    s.state = AdsState::Hidden;
    return true;
}

bool AdsInstanceAdmob::ShowHiddenView(FormatSlot& s) {
    if (s.state != AdsState::Hidden || !s.ad) return false;
    s.ad->Show();
    s.state = AdsState::Loaded;
    return true;
}

void AdsInstanceAdmob::HideBanner() {
    RaiseBannerShow(false);
    HideView(Slot(AdFormat::Banner));
}

void AdsInstanceAdmob::ShowBanner() {
    RaiseBannerShow(ShowHiddenView(Slot(AdFormat::Banner)));
}

void AdsInstanceAdmob::DestroyBanner() {
    FormatSlot& s = Slot(AdFormat::Banner);
    s.state = AdsState::NotStart;
    RaiseBannerShow(false);
    Drop(s);
}

void AdsInstanceAdmob::HideNativeBanner() {
    HideView(Slot(AdFormat::NativeBanner));
}

void AdsInstanceAdmob::ShowNativeBanner() {
    ShowHiddenView(Slot(AdFormat::NativeBanner));
}

bool AdsInstanceAdmob::IsNativeReady() {
    // Hidden counts as ready, because a native banner that loads while the normal one is on show
    // is hidden at once.
    const FormatSlot& s = Slot(AdFormat::NativeBanner);
    return (s.state == AdsState::Loaded || s.state == AdsState::Hidden) && s.ad && s.ad->IsLoaded();
}

void AdsInstanceAdmob::HideNative() {
    HideNativeBanner();
}

void AdsInstanceAdmob::SwitchNativeBanner(bool toNative) {
    if (isNative == toNative) return;
    if (toNative) {
        // isNative stays false here, so the normal banner keeps its place and a later call can try
        // again.
        if (!IsNativeReady()) return;
        HideBanner();
        ShowNativeBanner();
    } else {
        HideNativeBanner();
        ShowBanner();
    }
    isNative = toNative;
}

// ---- reloading --------------------------------------------------------------------------------

void AdsInstanceAdmob::RequestNewAds() {
    DevLog::Info(LogType::Ads, "RequestNewAds");
    for (auto& s : _slots) {
        Drop(s);
        // NotStart also disarms the timers of earlier failures and full-screen closes, which go on
        // only from Failed or Closed.
        s.state = AdsState::NotStart;
    }
    showBanner = true;
    if (VideoLoaded) VideoLoaded->Invoke(false);
    // The banners come after 1 s of game time, then one full-screen format at 2, 3 and 4 s of real
    // time, so the requests do not all start together.
    AdsAfter(*this, 1.0, false, [this] {
        RequestBanner(AdFormat::Banner);
        RequestBanner(AdFormat::NativeBanner);
    });
    AdsAfter(*this, 2.0, true, [this] { LoadFullScreen(AdFormat::Interstitial); });
    AdsAfter(*this, 3.0, true, [this] { LoadFullScreen(AdFormat::AppOpen); });
    AdsAfter(*this, 4.0, true, [this] { LoadFullScreen(AdFormat::Rewarded); });
    if (auto* fb = Analytics()) fb->LogEvent("RequestNewAds");
}

void AdsInstanceAdmob::OnApplicationFocus(bool focused) {
    if (!focused) return;
    double now = engine::Time::RealtimeSinceStartup();
    // Measured from the previous gain of focus, not from the last refresh: _lastTimeFocus moves on
    // every gain, so returns in quick succession keep putting the refresh off.
    if (now - _lastTimeFocus > FOCUS_REFRESH_SECONDS) {
        AdsAfter(*this, 1.0, false, [this] {
            RequestBanner(AdFormat::Banner);
            RequestBanner(AdFormat::NativeBanner);
        });
        AdsAfter(*this, 5.0, true, [this] { LoadFullScreen(AdFormat::Interstitial); });
        AdsAfter(*this, 12.0, true, [this] { LoadFullScreen(AdFormat::Rewarded); });
    }
    _lastTimeFocus = now;
}
