#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Result.h"
#include "sdk/clients/AdNetworkClient.h"

// The house-ads network's settings and the game's click destinations, process-wide. The network
// (MakeAdNetworkClient) reads the settings at every load, so a change applies to the next one.
// Main thread only; World::Reset puts everything back to a fresh process.
namespace Korvex::Clients {

// One cross-promotion creative: the texts drawn over its art, the in-game place a tap opens, and
// its pictures (a card for full-screen and medium-rectangle ads, a strip for banners).
struct HouseCreative {
    std::string Id;
    std::string Title;
    std::string Text;
    std::string Action;  // the button's caption
    std::string Destination;
    std::string Card;
    std::string Strip;
};

inline constexpr std::size_t AD_FORMAT_COUNT = 5;

struct HouseAdsSettings {
    double FillRate = 1;          // share of loads that fill, 0..1
    double LatencySeconds = 0.3;  // real time from a load to its outcome
    double RewardedSeconds = 15;  // countdown before a rewarded ad pays
    double InterstitialCloseSeconds = 5;
    std::string CurrencyCode = "USD";
    // What one impression is worth, by AdFormat.
    std::array<std::int64_t, AD_FORMAT_COUNT> ValueMicros{400, 12000, 8000, 20000, 1500};
    std::vector<HouseCreative> Creatives;
};

inline constexpr const char* ADS_RESOURCE = "data/ads";
inline constexpr double MAX_AD_LATENCY = 3600;

// Reads the "house" section of ads.json. Members left out keep their defaults; a wrong member is
// an error of one line naming it.
engine::Result<HouseAdsSettings> ParseHouseAdsSettings(std::string_view adsJson);

namespace HouseAds {

// The settings in use: read from the shipped ads.json on first use (a file that cannot be read is
// logged and leaves the defaults without creatives, so every load fails visibly), then the
// overrides below.
const HouseAdsSettings& Settings();
// Replaces what the file said (tests, benchmarks); the overrides still apply on top.
void UseSettings(HouseAdsSettings settings);
// The command line's and automation's fill rate (0..1) and latency (0..MAX_AD_LATENCY seconds).
void SetFillRate(double fill);
void SetLatency(double seconds);

// Where a tapped creative leads. The game binds a destination name ("shop", "challenge") to the
// action that opens it; a tap on a creative whose destination is not bound only logs it.
void BindDestination(const std::string& name, std::function<void()> open);
void UnbindDestination(const std::string& name);
// Opens the destination; false (and a log line) when nothing is bound to it.
bool OpenDestination(const std::string& name);

// `ads_set`: the network's fill rate and latency at run time.
void RegisterCommands();

void Reset();

}  // namespace HouseAds
}  // namespace Korvex::Clients
