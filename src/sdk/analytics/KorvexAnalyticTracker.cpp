/*
 * Turns one paid ad impression into an analytics event, an attribution record and a growing
 * lifetime value kept in preferences. LogRevenue resolves the network and mediation names first,
 * then reports, then updates the stored total. FirebaseReady gates only the analytics event;
 * attribution and the lifetime value go ahead without it. The stored total is read back when
 * level_start parameters are built for a milestone level.
 */
#include "sdk/analytics/KorvexAnalyticTracker.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/analytics/PlatformClients.h"

namespace {

using Korvex::Clients::MediationNetwork;
using Korvex::Clients::Param;

MediationNetwork MediationOf(AdsPlatform platform) {
    switch (platform) {
        case AdsPlatform::applovinmax:
            return MediationNetwork::ApplovinMax;
        case AdsPlatform::googleadmob:
            return MediationNetwork::GoogleAdMob;
        case AdsPlatform::ironsource:
            return MediationNetwork::IronSource;
    }
    throw std::logic_error(fmt::format("no ad platform {}", static_cast<int>(platform)));
}

}  // namespace

void KorvexAnalyticTracker::LogRevenue(AdsPlatform platform, std::string_view adapter, double revenue,
                                       std::string_view precision, AdTypeLog adType,
                                       std::string_view fb_instance_id, std::string_view placement,
                                       std::string_view currencyCode) {
    std::string network = KorvexTrackingHelper::GetNetworkName(adapter, platform);
    // Both lookups come before the first report, so a platform outside the enum throws with
    // nothing sent or stored. GetNetworkName alone would not notice it when the adapter name is
    // recognised.
    MediationNetwork mediation = MediationOf(platform);
    std::string adTypeName(ToString(adType));
    if (FirebaseReady) {
        // Revenue goes out twice, in millionths and as an amount rounded to float: 0.02 gives a
        // valuemicros of about 20000 and a value near 0.02.
        PlatformClients::Analytics().LogEvent(
            ToString(EventNameEnum::paid_ad_impression),
            {Param{"valuemicros", revenue * 1000000.0},
             Param{"value", static_cast<double>(static_cast<float>(revenue))},
             Param{"currency", std::string(currencyCode)}, Param{"precision", std::string(precision)},
             Param{"ad_format", adTypeName}, Param{"fb_instance_id", std::string(fb_instance_id)},
             Param{"ad_placement", std::string(placement)}, Param{"ad_source", network},
             Param{"ad_platform", std::string(ToString(platform))}});
    }
    PlatformClients::Attribution().LogAdRevenue(network, mediation, revenue, currencyCode,
                                                {{"af_quantity", "1"},
                                                 {"ad_type", adTypeName},
                                                 {"ad_unit", adTypeName},
                                                 {"placement", std::string(placement)},
                                                 {"segment", std::string(placement)}});

    float stored = engine::Preferences::GetFloat(LTV_KEY, 0.0f);
    // Summed in double, so the test below sees the growth before it is rounded to float. With 1.5
    // stored and a revenue of 0.02 the difference passes 0.0001, and 1.52 is reported and kept.
    double value = stored + revenue;
    if (std::abs(value - stored) > LTV_THRESHOLD) {
        // Reported as it is stored, and always with a dot.
        float kept = static_cast<float>(value);
        SetUserProperty(LTV_KEY, fmt::format("{}", kept));
        engine::Preferences::SetFloat(LTV_KEY, kept);
    }
}

void KorvexAnalyticTracker::SetUserProperty(std::string_view name, std::string_view value) {
    PlatformClients::Analytics().SetUserProperty(name, value);
}

void KorvexAnalyticTracker::ResetShared() {
    FirebaseReady = false;
    InterstitialLogName.clear();
    RewardedLogName.clear();
}
