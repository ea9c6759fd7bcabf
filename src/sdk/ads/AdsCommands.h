#pragma once

#include <functional>
#include <string>

// Automation commands of the ad policy (docs/automation.md): `ads`, `show_video`, and
// `show_interstitial` through the game's own gate, which the game hands in.
void RegisterAdsCommands(std::function<bool(const std::string& placement)> interstitialGate);
