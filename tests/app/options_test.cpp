/*
 * Feeds command lines to the option parser in-process and checks the two possible results: filled
 * options, or no options together with an exit code. A small helper builds the argument array, and
 * the tests go from accepted forms through refused values and combinations to the message printed
 * on stderr. One test carries the parsed result a step further, into the options for the analytics
 * client. No state is shared between tests, since each call parses its own copy of the arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AnalyticsOptions.h"
#include "app/Options.h"

using namespace Velloran;

namespace {

// Takes the arguments without the program name and adds it in front, where a real command line has
// it. The pointers are collected after that insertion, because inserting moves the strings; they
// stay valid since args lives until the parser returns.
ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velloran");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// Covers the usual forms in one line, then an empty command line for the defaults.
TEST(Options, AcceptsTheDocumentedForms) {
    auto r = Parse({"--backend", "null", "--data-dir", "/tmp/x", "--seed", "7", "--aspect", "9:16",
                    "--frames", "10", "--automation"});
    // Asserted and not just expected, because the lines below dereference the options.
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->Backend, BackendKind::Null);
    EXPECT_TRUE(r.options->BackendGiven);
    EXPECT_EQ(r.options->DataDir, "/tmp/x");
    EXPECT_EQ(*r.options->Seed, 7u);
    // The aspect is width divided by height, so 9:16 is stored as 0.5625.
    EXPECT_FLOAT_EQ(*r.options->Aspect, 9.0f / 16.0f);
    EXPECT_EQ(*r.options->Frames, 10);
    EXPECT_TRUE(r.options->Automation);

    // Only the program name is passed. BackendGiven tells this default window apart from a backend
    // that was asked for.
    auto defaults = Parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->Backend, BackendKind::Window);
    EXPECT_FALSE(defaults.options->BackendGiven);
}

// Three spellings are accepted: a ratio with a colon, a size with an x and a plain number. 9:16
// and 1080x1920 both give 0.5625.
TEST(Options, AspectForms) {
    struct Case {
        const char* text;
        float expected;  // 0: rejected
    };
    // The refused forms include a zero height, a negative number, a missing height, an empty text
    // and "nan", which would parse as a number but is no usable ratio.
    for (const Case& c :
         {Case{"9:16", 0.5625f}, Case{"1080x1920", 0.5625f}, Case{"0.5", 0.5f}, Case{"3:4", 0.75f},
          Case{"9:0", 0}, Case{"-1", 0}, Case{"abc", 0}, Case{"9:", 0}, Case{"", 0}, Case{"nan", 0}}) {
        auto v = ParseAspect(c.text);
        // Zero is free to mark a refusal because no accepted aspect can be zero. In the other
        // branch a refused value becomes -1, which fails the comparison with a readable message.
        if (c.expected == 0)
            EXPECT_FALSE(v) << c.text;
        else
            EXPECT_FLOAT_EQ(v.value_or(-1), c.expected) << c.text;
    }
}

// Values that would run forever, be changed silently or send saves to the player's own profile.
TEST(Options, ValuesThatCannotMeanWhatTheySayAreRefusedWithAMessage) {
    // The expected text is a fragment of what is printed, so some rows give the full range and
    // others just its start. 1e400 is beyond the range of a double and 99999999999999999999 beyond
    // a 64-bit integer; both must be refused, not cut down to the nearest value that fits.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--seconds", "inf"}, "--seconds: must be a positive number"},
        {{"--seconds", "1e400"}, "--seconds: must be a positive number"},
        {{"--min-loading-time", "inf"}, "--min-loading-time: must be a number from 0 to 86400"},
        {{"--min-loading-time", "1e300"}, "--min-loading-time: must be a number from 0 to 86400"},
        {{"--frames", "99999999999999999999"},
         "--frames: must be a whole number from 1 to 9223372036854775807"},
        {{"--frames", "1.5"}, "--frames: must be a whole number"},
        {{"--data-dir", ""}, "--data-dir: must not be empty"},
        {{"--levels", ""}, "--levels: must not be empty"},
        {{"--challenge-levels", ""}, "--challenge-levels: must not be empty"},
        {{"--screenshot", ""}, "--screenshot: must not be empty"},
        {{"--remote-config", ""}, "--remote-config: must not be empty"},
        {{"--analytics-url", ""}, "--analytics-url: must be an http:// or https:// URL"},
        {{"--analytics-url", "collector.example.com/v1/batch"},
         "--analytics-url: must be an http:// or https://"},
        {{"--analytics-url", "ftp://collector.example.com/"},
         "--analytics-url: must be an http:// or https://"},
        {{"--analytics-url", "https://"}, "--analytics-url: must be an http:// or https://"},
        {{"--analytics", "maybe"}, "--analytics: maybe not in {on,off}"},
        {{"--analytics", ""}, "--analytics"},
        {{"--attribution-conversion", ""}, "--attribution-conversion: must not be empty"},
        {{"--ads-fill", "1.5"}, "--ads-fill: must be a number from 0 to 1, not '1.5'"},
        {{"--ads-fill", "-0.1"}, "--ads-fill: must be a number from 0 to 1"},
        {{"--ads-fill", "nan"}, "--ads-fill: must be a number from 0 to 1"},
        {{"--ads-latency", "-1"}, "--ads-latency: must be a number from 0 to 3600"},
        {{"--ads-latency", "inf"}, "--ads-latency: must be a number from 0 to 3600"},
    };
    for (auto& c : cases) {
        // The capture surrounds a single parse, so one case's message cannot satisfy the next.
        testing::internal::CaptureStderr();
        auto r = Parse(c.args);
        std::string said = testing::internal::GetCapturedStderr();
        // Parse works on its own copy, so the first argument here is still the option and not the
        // program name.
        EXPECT_FALSE(r.options) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // The upper limits themselves are allowed: the largest signed 64-bit frame count and exactly
    // 86400 seconds.
    auto longest = Parse({"--frames", "9223372036854775807", "--min-loading-time", "86400"});
    ASSERT_TRUE(longest.options);
    EXPECT_EQ(*longest.options->Frames, 9223372036854775807L);
    EXPECT_EQ(*longest.options->MinLoadingTime, 86400.0);
}

// Besides unknown options and bad values, this covers combinations: a screenshot with the null
// backend, and --challenge without --autoplay.
TEST(Options, BadCommandLinesExitNonZeroWithoutOptions) {
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--backend", "vulkan"},
             {"--frames", "-3"},
             {"--frames", "ten"},
             {"--seconds", "0"},
             {"--aspect", "wide"},
             {"--bogus"},
             {"--backend", "null", "--screenshot", "x.png"},
             {"--challenge"},
         }) {
        auto r = Parse(bad);
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_NE(r.exitCode, 0) << bad[0];
    }
    // Help also returns no options but exits with 0, so a missing result alone does not mean an
    // error; the exit code decides.
    auto help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
}

// Checks the step from parsed options to client options: "off" ends up as Available being false,
// and the folder is the one passed as the second argument.
TEST(Options, AnalyticsOptionsReachTheClientsOptions) {
    auto r = Parse({"--analytics-url", "https://collector.example.com/v1/batch", "--analytics", "off",
                    "--attribution-conversion", "conversion.json", "--data-dir", "/tmp/profile"});
    ASSERT_TRUE(r.options);
    auto o = AnalyticsClientOptionsFor(*r.options, "/tmp/profile");
    EXPECT_EQ(o.DataFolder, "/tmp/profile");
    EXPECT_EQ(o.CollectorUrl, "https://collector.example.com/v1/batch");
    EXPECT_FALSE(o.Available);
    // A relative path is resolved against the current folder. Without the option the path stays
    // empty, as checked below, and does not turn into the current folder.
    EXPECT_EQ(o.ConversionDataFile, std::filesystem::current_path() / "conversion.json");
    ASSERT_TRUE(o.Clock);

    auto defaults = Parse({});
    ASSERT_TRUE(defaults.options);
    auto d = AnalyticsClientOptionsFor(*defaults.options, "/tmp/profile");
    EXPECT_TRUE(d.CollectorUrl.empty());
    EXPECT_TRUE(d.Available);
    EXPECT_TRUE(d.ConversionDataFile.empty());
    EXPECT_TRUE(Parse({"--analytics", "on"}).options->AnalyticsOn);
}

// A fill of 0 is the lower end of the accepted range and must be taken as given; the latency may
// have a fraction.
TEST(Options, HouseAdsOptions) {
    auto r = Parse({"--ads-fill", "0", "--ads-latency", "2.5", "--offline"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->AdsFill, 0.0);
    EXPECT_EQ(r.options->AdsLatency, 2.5);
    EXPECT_TRUE(r.options->Offline);
    auto d = Parse({});
    EXPECT_FALSE(d.options->AdsFill);
    EXPECT_FALSE(d.options->AdsLatency);
    EXPECT_FALSE(d.options->Offline);
}

// The number belongs to --autoplay, and --challenge only switches the kind of level, so 3 arrives
// unchanged with or without it.
TEST(Options, ChallengeGoesWithAutoplay) {
    auto r = Parse({"--autoplay", "3", "--challenge"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->AutoplayChallenge);
    EXPECT_EQ(*r.options->Autoplay, 3);
    EXPECT_FALSE(Parse({"--autoplay", "3"}).options->AutoplayChallenge);
}
