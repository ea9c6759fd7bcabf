/*
 * Turns argv into an Options value, or into an exit code when the program should stop instead. The
 * validators at the top run inside app.parse on each argument's text, before it becomes a number,
 * and report a mistake by returning a message; an empty string means accepted. Values whose
 * absence matters land in locals first and are copied into Options after the parse, once it is
 * known which were given. Rules that involve two options come last, because they need the finished
 * values.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <iostream>
#include <map>

#include "engine/core/ParseAll.h"
#include "sdk/clients/HouseAds.h"
#include "sdk/clients/Url.h"

namespace Velloran {
namespace {

using engine::ParseAll;

// Zero, negative numbers, infinity and NaN all give an empty result, so a caller can divide by the
// value without testing it again.
std::optional<float> ParsePositive(std::string_view s) {
    auto v = ParseAll<float>(s);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

// The command line's numbers are checked on their text, so nothing is clamped or read as infinite.
const CLI::Validator POSITIVE(
    [](std::string& s) {
        auto v = ParseAll<double>(s);
        return v && std::isfinite(*v) && *v > 0 ? std::string()
                                                : "must be a positive number, not '" + s + "'";
    },
    "POSITIVE");
// The loading screen keeps it as a float; a day is more than any use of it.
const CLI::Validator LOADING_TIME(
    [](std::string& s) {
        // No isfinite test is needed here: NaN fails both comparisons and infinity fails the upper
        // one. Zero is accepted, unlike with POSITIVE.
        auto v = ParseAll<double>(s);
        return v && *v >= 0 && *v <= 86400 ? std::string()
                                           : "must be a number from 0 to 86400, not '" + s + "'";
    },
    "SECONDS");
const CLI::Validator FILL_RATE(
    [](std::string& s) {
        auto v = ParseAll<double>(s);
        return v && *v >= 0 && *v <= 1 ? std::string() : "must be a number from 0 to 1, not '" + s + "'";
    },
    "RATE");
const CLI::Validator AD_LATENCY(
    [](std::string& s) {
        // The limit comes from the ads client but the message spells it out as 3600, so a change
        // of MAX_AD_LATENCY needs the text below changed too.
        auto v = ParseAll<double>(s);
        return v && *v >= 0 && *v <= Korvex::Clients::MAX_AD_LATENCY
                   ? std::string()
                   : "must be a number from 0 to 3600, not '" + s + "'";
    },
    "SECONDS");
const CLI::Validator FRAME_COUNT(
    [](std::string& s) {
        auto v = ParseAll<long>(s);
        // Zero is refused, so a frame count that was given always asks for at least one frame.
        // LONG_MAX depends on the platform, which is why the message builds its upper bound from
        // it.
        return v && *v >= 1
                   ? std::string()
                   : "must be a whole number from 1 to " + std::to_string(LONG_MAX) + ", not '" + s + "'";
    },
    "FRAMES");
// An empty path would mean "not given": the player's own profile, or no picture at all.
const CLI::Validator NON_EMPTY(
    [](std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); }, "PATH");

// A collector address the HTTP client can post to; a file or another scheme would fail every upload.
const CLI::Validator HTTP_URL(
    [](std::string& s) {
        return Korvex::Clients::IsHttpUrl(s) && s.find("://") + 3 < s.size()
                   ? std::string()
                   : "must be an http:// or https:// URL, not '" + s + "'";
    },
    "URL");

}  // namespace

// Splits at the first ':' or 'x' and divides the two sides, so "9:16" and "1080x1920" both give
// 0.5625; text without a separator is read as the ratio itself. A missing side, as in "9:" or
// ":16", leaves nothing to parse and makes the whole result empty.
std::optional<float> ParseAspect(const std::string& text) {
    auto sep = text.find_first_of(":x");
    if (sep == std::string::npos) return ParsePositive(text);
    auto w = ParsePositive(std::string_view(text).substr(0, sep));
    auto h = ParsePositive(std::string_view(text).substr(sep + 1));
    if (!w || !h) return std::nullopt;
    return *w / *h;
}

// Callers must look at whether `options` is set, not at the exit code: help and version also
// return 0, but with no options.
ParseResult ParseOptions(int argc, char** argv) {
    Options o;
    CLI::App app{"Velloran: tap a branch, move the cats, fill a branch with one colour."};
    app.set_version_flag("--version", "velloran 0.1.0");

    std::string backend;
    // The keys must stay the same as the names in the IsMember check below, since the lookup after
    // the parse uses at(), which throws on an unknown name.
    std::map<std::string, BackendKind> backends{
        {"window", BackendKind::Window}, {"offscreen", BackendKind::Offscreen}, {"null", BackendKind::Null}};
    app.add_option("--backend", backend,
                   "window (default), offscreen (software, no display) or null (headless)")
        ->check(CLI::IsMember({"window", "offscreen", "null"}));
    app.add_option("--data-dir", o.DataDir, "persistent data folder (saves, preferences)")->check(NON_EMPTY);
    // Number options are bound to plain locals, and the returned option pointer is kept to tell
    // "not given" from a given value equal to the initial one, such as --seed 0.
    unsigned seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "seed of the random source");
    std::string aspect;
    app.add_option("--aspect", aspect, "camera aspect: W:H (9:16), WxH or a ratio (0.5625)");
    long frames = 0;
    auto* framesOpt =
        app.add_option("--frames", frames, "run this many frames, then exit")->check(FRAME_COUNT);
    double seconds = 0;
    auto* secondsOpt = app.add_option("--seconds", seconds, "run this many seconds of game time, then exit")
                           ->check(POSITIVE);
    app.add_flag("--automation", o.Automation,
                 "read JSON commands on stdin, reply on stdout (docs/automation.md)");
    app.add_option("--screenshot", o.Screenshot, "write a PNG of the last frame (offscreen backend)")
        ->check(NON_EMPTY);
    app.add_flag("--demo", o.Demo, "show the rendering showcase instead of the game");
    app.add_option("--levels", o.LevelsFile, "play this level file instead of the shipped one")
        ->check(NON_EMPTY);
    app.add_option("--challenge-levels", o.ChallengeLevelsFile, "play this challenge level file")
        ->check(NON_EMPTY);
    double minLoading = 0;
    auto* minLoadingOpt =
        app.add_option("--min-loading-time", minLoading, "minimum loading screen time in seconds")
            ->check(LOADING_TIME);
    app.add_option("--remote-config", o.RemoteConfig,
                   "fetch remote configuration from this http(s) URL or file instead of the shipped document")
        ->check(NON_EMPTY);
    app.add_option("--analytics-url", o.AnalyticsUrl,
                   "upload analytics records in batches to this collector (http:// or https://)")
        ->check(HTTP_URL);
    std::string analytics;
    app.add_option("--analytics", analytics,
                   "on (default) or off: the analytics service reports itself unavailable")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--attribution-conversion", o.AttributionConversion,
                   "a JSON file of the attribution conversion data to report")
        ->check(NON_EMPTY);
    double adsFill = 0, adsLatency = 0;
    auto* adsFillOpt =
        app.add_option("--ads-fill", adsFill, "share of ad loads that fill, 0 to 1 (default: ads.json)")
            ->check(FILL_RATE);
    auto* adsLatencyOpt =
        app.add_option("--ads-latency", adsLatency, "seconds an ad load takes (default: ads.json)")
            ->check(AD_LATENCY);
    app.add_flag("--offline", o.Offline, "the device reports no internet connection");
    int autoplay = 0;
    auto* autoplayOpt =
        app.add_option("--autoplay", autoplay, "play N levels by the solver's taps, then exit")
            ->check(POSITIVE);
    app.add_flag("--challenge", o.AutoplayChallenge, "with --autoplay: play challenge levels");

    app.add_flag("--startup-report", o.StartupReport,
                 "print the steady-clock milliseconds at which the start reached main, the content, the "
                 "level lists and the first game frame with a level, then exit at that frame");

    // CLI11 throws for --help and --version as well as for mistakes, and failed validators arrive
    // here too. exit() prints the matching text and returns 0 only for the first kind; its various
    // error codes are folded into 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, std::cout, std::cerr);
        return {std::nullopt, code == 0 ? 0 : 2};  // help and version exit 0, mistakes 2
    }
    // An empty name means the option was absent: Backend then keeps its Window default, and
    // BackendGiven stays false so that the two cases can be told apart later.
    if (!backend.empty()) {
        o.Backend = backends.at(backend);
        o.BackendGiven = true;
    }
    if (*seedOpt) o.Seed = seed;
    // Without the option the string is empty, which differs from "off", so analytics stay on by
    // default.
    o.AnalyticsOn = analytics != "off";
    // The aspect has no validator of its own, so its text is checked here and a bad one ends with
    // the same exit code 2 as a parse error.
    if (!aspect.empty()) {
        o.Aspect = ParseAspect(aspect);
        if (!o.Aspect) {
            std::cerr << "--aspect: '" << aspect << "' is not W:H, WxH or a positive ratio\n";
            return {std::nullopt, 2};
        }
    }
    if (*framesOpt) o.Frames = frames;
    if (*secondsOpt) o.Seconds = seconds;
    if (*minLoadingOpt) o.MinLoadingTime = minLoading;
    if (*autoplayOpt) o.Autoplay = autoplay;
    // Testing the option rather than the number matters here: --ads-fill 0 is a valid request for
    // no fills and must not be taken for "use ads.json".
    if (*adsFillOpt) o.AdsFill = adsFill;
    if (*adsLatencyOpt) o.AdsLatency = adsLatency;
    // This tests whether --autoplay was given, not its value, so it must run after the copy above
    // has filled the optional.
    if (o.AutoplayChallenge && !o.Autoplay) {
        std::cerr << "--challenge goes with --autoplay N\n";
        return {std::nullopt, 2};
    }
    if (o.StartupReport && (o.Automation || o.Autoplay || o.Demo)) {
        std::cerr << "--startup-report runs the game by itself; it does not go with --automation, "
                     "--autoplay or --demo\n";
        return {std::nullopt, 2};
    }
    // Only an explicit null backend is refused. When --backend is absent, Backend is still Window
    // at this point and the screenshot request passes.
    if (!o.Screenshot.empty() && o.BackendGiven && o.Backend == BackendKind::Null) {
        std::cerr << "--screenshot needs the offscreen or window backend\n";
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace Velloran
