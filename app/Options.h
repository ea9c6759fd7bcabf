#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Velloran {

enum class BackendKind { Window, Offscreen, Null };

// Everything the command line can set.
struct Options {
    BackendKind Backend = BackendKind::Window;
    bool BackendGiven = false;  // false: window, falling back to offscreen without a display
    std::string DataDir;        // empty: the platform's persistent data folder
    std::optional<unsigned> Seed;
    std::optional<float> Aspect;    // width / height; empty: follow the window (9:16 headless)
    std::optional<long> Frames;     // run this many frames, then exit
    std::optional<double> Seconds;  // run this much game time, then exit
    bool Automation = false;
    std::string Screenshot;  // PNG of the last frame (offscreen backend)
    bool Demo = false;       // the rendering showcase instead of the game
    std::string LevelsFile;
    std::string ChallengeLevelsFile;
    std::optional<double> MinLoadingTime;
    std::optional<int> Autoplay;
    // `--challenge` with `--autoplay`: the levels played are challenge levels.
    bool AutoplayChallenge = false;
    // Print when the start-up reached main, the content, the level lists and the first game frame
    // with a level built, then exit at that frame.
    bool StartupReport = false;
    std::string RemoteConfig;  // remote-values document: http(s) URL or file; empty: the shipped one
    // Analytics: the collector records are uploaded to (empty: none, they stay in the outbox),
    // whether the service reports itself available, and a file of attribution conversion data.
    std::string AnalyticsUrl;
    bool AnalyticsOn = true;
    std::string AttributionConversion;
    // The house-ads network: fill rate (0..1) and load latency in seconds instead of ads.json's;
    // offline: the device reports no internet connection.
    std::optional<double> AdsFill;
    std::optional<double> AdsLatency;
    bool Offline = false;
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode` (help printed or error shown)
    int exitCode = 0;
};

// Parses argv with clear messages on standard error for bad input.
ParseResult ParseOptions(int argc, char** argv);

// "9:16", "1080x1920" or "0.5625" -> width / height. Empty on anything else.
std::optional<float> ParseAspect(const std::string& text);

}  // namespace Velloran
