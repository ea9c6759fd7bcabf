#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

using namespace Velloran;

namespace {

ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velloran");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(Options, AcceptsTheDocumentedForms) {
    auto r = Parse({"--backend", "null", "--data-dir", "/tmp/x", "--seed", "7", "--aspect", "9:16",
                    "--frames", "10", "--automation"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->Backend, BackendKind::Null);
    EXPECT_TRUE(r.options->BackendGiven);
    EXPECT_EQ(r.options->DataDir, "/tmp/x");
    EXPECT_EQ(*r.options->Seed, 7u);
    EXPECT_FLOAT_EQ(*r.options->Aspect, 9.0f / 16.0f);
    EXPECT_EQ(*r.options->Frames, 10);
    EXPECT_TRUE(r.options->Automation);

    auto defaults = Parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->Backend, BackendKind::Window);
    EXPECT_FALSE(defaults.options->BackendGiven);
}

TEST(Options, AspectForms) {
    struct Case {
        const char* text;
        float expected;  // 0: rejected
    };
    for (const Case& c :
         {Case{"9:16", 0.5625f}, Case{"1080x1920", 0.5625f}, Case{"0.5", 0.5f}, Case{"3:4", 0.75f},
          Case{"9:0", 0}, Case{"-1", 0}, Case{"abc", 0}, Case{"9:", 0}, Case{"", 0}, Case{"nan", 0}}) {
        auto v = ParseAspect(c.text);
        if (c.expected == 0)
            EXPECT_FALSE(v) << c.text;
        else
            EXPECT_FLOAT_EQ(v.value_or(-1), c.expected) << c.text;
    }
}

TEST(Options, BadCommandLinesExitNonZeroWithoutOptions) {
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--backend", "vulkan"},
             {"--frames", "-3"},
             {"--frames", "ten"},
             {"--seconds", "0"},
             {"--aspect", "wide"},
             {"--bogus"},
             {"--backend", "null", "--screenshot", "x.png"},
         }) {
        auto r = Parse(bad);
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_NE(r.exitCode, 0) << bad[0];
    }
    auto help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
}
