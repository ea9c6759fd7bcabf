/*
 * Exposes the ad policy to automation as three commands: one reports the state of the ad formats
 * and the policy's flags, the others ask for a rewarded video or an interstitial.
 * RegisterAdsCommands installs the handlers, and each handler resolves the policy anew when it
 * runs, so registration may come before the policy exists. Until then a command fails with an
 * error.
 */
#include "sdk/ads/AdsCommands.h"

#include "engine/automation/Commands.h"
#include "sdk/ads/AdsInstanceAdmob.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"

namespace {

namespace a = engine::automation;
using a::CommandError;
using a::Json;
using Korvex::Clients::AdFormat;

AdsManager& Policy() {
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (!ads) throw CommandError("the ad policy is not registered yet");
    return *ads;
}

AdsInstanceAdmob* Admob(AdsManager& ads) {
    for (auto* a : ads.ActiveInstances())
        if (auto* admob = dynamic_cast<AdsInstanceAdmob*>(a)) return admob;
    return nullptr;
}

Json AdsCommand(const Json&) {
    AdsManager& ads = Policy();
    AdsInstanceAdmob* admob = Admob(ads);
    Json formats = Json::object();
    const std::pair<AdFormat, const char*> names[] = {{AdFormat::Interstitial, "interstitial"},
                                                      {AdFormat::AppOpen, "app_open"},
                                                      {AdFormat::Rewarded, "rewarded"},
                                                      {AdFormat::Banner, "banner"},
                                                      {AdFormat::NativeBanner, "native_banner"}};
    for (auto [f, name] : names) {
        // With no active AdMob wrapper each format still gets an entry: NotStart, 0 retries, not
        // ready.
        formats[name] = {{"state", ToString(admob ? admob->State(f) : AdsState::NotStart)},
                         {"retry", admob ? admob->Retry(f) : 0},
                         {"ready", admob && admob->IsLoaded(f)}};
    }
    Json active = Json::array();
    // Any active network other than the AdMob wrapper is listed as inert.
    for (auto* instance : ads.ActiveInstances()) active.push_back(instance == admob ? "admob" : "inert");
    return Json{{"formats", std::move(formats)},
                {"VideoOpened", AdsManager::VideoOpened},
                {"OpenAdsOrInterstitialOpened", AdsManager::OpenAdsOrInterstitialOpened},
                {"BannerOpened", AdsManager::BannerOpened},
                {"AppLeaving", AdsManager::AppLeaving},
                {"lastTimeShowInters", ads.LastTimeShowInters()},
                {"initialized", ads.TrueInitialized},
                {"active", std::move(active)},
                {"videoReady", ads.IsVideoAdsReady()},
                {"interstitialReady", ads.IsInterstitialAdsReady()},
                {"bannerHeight", AdsManager::BannerHeight}};
}

Json ShowVideoCommand(const Json& c) {
    std::string placement = a::StringArg(c, "placement");
    AdsManager& ads = Policy();
    // Readiness is read before the request, because showing the video can change it; the reward
    // arrives separately, as a recorded "reward" event when the callback runs.
    bool ready = ads.IsVideoAdsReady();
    ads.ShowVideoAds([placement] { a::Record("reward", {{"placement", placement}}); }, placement);
    return Json{{"placement", placement}, {"started", ready}};
}

}  // namespace

void RegisterAdsCommands(std::function<bool(const std::string& placement)> interstitialGate) {
    a::Register("ads", AdsCommand);
    a::Register("show_video", ShowVideoCommand);
    a::Register("show_interstitial", [gate = std::move(interstitialGate)](const Json& c) {
        std::string placement = a::StringArg(c, "placement");
        AdsManager& ads = Policy();
        // The count of accepted interstitials is taken before the gate runs, so a rise tells that
        // one was really accepted: 3 before and 4 after gives shown true, while 3 and 3 gives
        // false even if the gate returned true.
        int before = ads.InterstitialsAccepted();
        bool requested = gate(placement);
        return Json{{"placement", placement},
                    {"requested", requested},
                    {"shown", ads.InterstitialsAccepted() > before}};
    });
}
