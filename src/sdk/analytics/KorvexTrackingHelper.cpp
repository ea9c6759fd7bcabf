/*
 * Reduces an ad adapter's name to a network name, sends the events that waited for readiness, and
 * translates the device's reachability into a connection type. Waiting events stay in
 * NotReadyQueues until TryToPostQueues runs with FirebaseReady set.
 */
#include "sdk/analytics/KorvexTrackingHelper.h"

#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/platform/Device.h"
#include "sdk/analytics/KorvexAnalyticTracker.h"

// Order matters, because the first key found inside the name wins. "googleadmanageradapter"
// contains both "googleadmanager" and "google", so the bare "google" has to stay behind the longer
// key or such names would become "admob".
const std::vector<std::pair<std::string_view, std::string_view>>& KorvexTrackingHelper::mediationDict() {
    static const std::vector<std::pair<std::string_view, std::string_view>> DICT = {
        {"googleadmanager", "googleadmanager"},
        {"admob", "admob"},
        {"applovin", "applovinmax"},
        {"max", "applovinmax"},
        {"fyber", "fyber"},
        {"appodeal", "appodeal"},
        {"inmobi", "inmobi"},
        {"vungle", "vungle"},
        {"admost", "admost"},
        {"topon", "topon"},
        {"tradplus", "tradplus"},
        {"chartboost", "chartboost"},
        {"facebook", "facebook"},
        {"meta", "facebook"},
        {"mintegral", "mintegral"},
        {"mtg", "mintegral"},
        {"ironsource", "ironsource"},
        {"unity", "unity"},
        {"pangle", "pangle"},
        {"bytedance", "bytedance"},
        {"bidmachine", "bidmachine"},
        {"liftoff", "liftoff"},
        {"mytarget", "mytarget"},
        {"smaato", "smaato"},
        {"tapjoy", "tapjoy"},
        {"verve", "verve"},
        {"yahoo", "yahoo"},
        {"yandex", "yandex"},
        {"google", "admob"},
    };
    return DICT;
}

std::string KorvexTrackingHelper::GetNetworkName(std::string_view fullNetworkName, AdsPlatform platform) {
    if (!fullNetworkName.empty()) {
        auto dot = fullNetworkName.rfind('.');
        // Only the part after the last dot is searched, so that package names don't match:
        // "com.unity.PangleAdapter" gives "pangleadapter" and so "pangle", where the whole name
        // would have hit "unity" first. A name ending in a dot leaves an empty piece, which
        // matches no key.
        std::string piece(dot == std::string_view::npos ? fullNetworkName : fullNetworkName.substr(dot + 1));
        for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [key, name] : mediationDict())
            if (piece.find(key) != std::string::npos) return std::string(name);
    }
    // Reached with an empty name or one that holds no known key; the mediation platform then
    // stands in for the network.
    switch (platform) {
        case AdsPlatform::ironsource:
            return "ironsource";
        case AdsPlatform::googleadmob:
            return "admob";
        case AdsPlatform::applovinmax:
            return "applovinmax";
    }
    throw std::logic_error(fmt::format("no ad platform {}", static_cast<int>(platform)));
}

void KorvexTrackingHelper::TryToPostQueues() {
    if (!KorvexAnalyticTracker::FirebaseReady) return;
    // The queue is taken out before posting, so an event queued again during the loop lands in the
    // emptied member and not in the container being walked.
    auto queue = std::move(NotReadyQueues);
    NotReadyQueues.clear();
    for (auto& log : queue) log->Post(log->PostAf);
}

network_connect_type KorvexTrackingHelper::ConnectType() {
    switch (engine::Device::InternetReachability()) {
        case engine::Device::Reachability::NotReachable:
            return network_connect_type::none;
        case engine::Device::Reachability::ViaCarrierData:
            return network_connect_type::mobile;
        case engine::Device::Reachability::ViaLocalAreaNetwork:
            return network_connect_type::wifi;
    }
    return network_connect_type::other;
}

void KorvexTrackingHelper::ResetShared() {
    NotReadyQueues.clear();
}
