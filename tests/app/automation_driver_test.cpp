/*
 * Feeds JSON command lines to AutomationDriver and checks the JSON replies along with the engine
 * state they leave behind. The fixture registers the built-in commands with a callback that steps
 * the world directly, so frames run without an app loop. Most tests pass one line at a time
 * through HandleLine, while the last drives Run over string streams. Time, the date offset, the
 * world and event recording are reached through static calls, not through the driver, so a test
 * can check them directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AutomationDriver.h"
#include "data/DataCommands.h"
#include "engine/core/DateSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace Velloran;
using Json = nlohmann::json;

namespace {

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One call is one frame of 1/60 s; the frame counts expected below rest on this step.
        RegisterBuiltinCommands({[] { engine::World::Get().Step(1.0 / 60); }, nullptr});
    }
    // Json::parse throws on malformed text, so a reply that is not valid JSON fails the test too.
    Json Send(const std::string& line) { return Json::parse(AutomationDriver::HandleLine(line)); }
    testing_support::Harness harness;
};

}  // namespace

TEST_F(AutomationTest, BadLinesGetAnErrorReply) {
    // Covers text that is not JSON, JSON that is not an object, a missing, non-string or unknown
    // command, and a missing, mistyped or negative argument. The last line is an object cut off
    // before its closing brace.
    for (const char* line :
         {"not json", "[1,2]", "{}", R"({"cmd":5})", R"({"cmd":"no_such"})", R"({"cmd":"advance"})",
          R"({"cmd":"advance","seconds":"1"})", R"({"cmd":"advance","seconds":-1})",
          R"({"cmd":"screenshot","path":"x.png"})", "{\"cmd\":\"advance\",\"seconds\":1"}) {
        Json r = Send(line);
        EXPECT_FALSE(r["ok"].get<bool>()) << line;
        EXPECT_FALSE(r["error"].get<std::string>().empty()) << line;
    }
}

// Every number is range-checked before it is converted; the reply names the member and its range.
TEST_F(AutomationTest, NumbersOutOfRangeGetAnErrorReplyAndChangeNothing) {
    // SetUp registers only the built-in commands, so the data commands are added here.
    RegisterDataCommands();
    struct Case {
        const char* line;
        // Matched as a substring of the reply's error, so a case may give just the part that
        // matters to it.
        const char* error;
    } cases[] = {
        {R"({"cmd":"advance","seconds":1e20})", R"("seconds" must be a number from 0 to 86400, not 1e+20)"},
        {R"({"cmd":"advance","seconds":-0.5})", R"("seconds" must be a number from 0 to 86400)"},
        {R"({"cmd":"tap_world","x":1e300,"y":0})", R"("x" must be a number from -1000000 to 1000000)"},
        {R"({"cmd":"tap_screen","x":0,"y":-3e9})", R"("y" must be a number from -1000000 to 1000000)"},
        {R"({"cmd":"advance_days","days":1e6})", R"("days" must be a whole number from -100000 to 100000)"},
        {R"({"cmd":"advance_days","days":-1e300})",
         R"("days" must be a whole number from -100000 to 100000)"},
        {R"({"cmd":"advance_days","days":1.5})", R"("days" must be a whole number)"},
        {R"({"cmd":"advance_days","days":18446744073709551615})", R"("days" must be a whole number)"},
    };
    for (const auto& c : cases) {
        Json r = Send(c.line);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.error), std::string::npos) << r.dump();
    }
    // Still zero, so no refused advance ran even one frame.
    EXPECT_EQ(engine::Time::FrameCount(), 0);
    EXPECT_EQ(engine::DateSource::OffsetDays(), 0);

    // The offset itself stays within the range, however many steps it takes.
    ASSERT_TRUE(Send(R"({"cmd":"advance_days","days":100000})")["ok"].get<bool>());
    // 1 is in range by itself, but 100000 + 1 is not; the error names the total that would result.
    Json r = Send(R"({"cmd":"advance_days","days":1})");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_NE(r["error"].get<std::string>().find("100001 days"), std::string::npos) << r.dump();
    EXPECT_EQ(engine::DateSource::OffsetDays(), 100000);
    // Two steps go from 100000 to 0 and then to -100000, so the lower limit itself is accepted.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Send(R"({"cmd":"advance_days","days":-100000})")["ok"].get<bool>());
    EXPECT_EQ(engine::DateSource::OffsetDays(), -100000);
}

TEST_F(AutomationTest, AdvanceRunsFramesOfASixtiethOfASecond) {
    Json r = Send(R"({"cmd":"advance","seconds":0.5})");
    ASSERT_TRUE(r["ok"].get<bool>());
    // 0.5 s at 60 frames a second is 30 frames.
    EXPECT_EQ(r["frame"].get<int>(), 30);
    EXPECT_NEAR(r["time"].get<double>(), 0.5, 1e-9);
}

TEST_F(AutomationTest, TreeShowsObjectsAndEventsDrainOnce) {
    auto* root = engine::GameObject::Create("Board");
    // Parented to the root's transform, so the tree must list it under Board and not as a second
    // top-level object.
    engine::GameObject::Create("Branch", &root->transform())->transform().SetLocalPosition({1, 2, 0});
    Json tree = Send(R"({"cmd":"tree"})");
    auto& objects = tree["scenes"][0]["objects"];
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["name"], "Board");
    EXPECT_EQ(objects[0]["children"][0]["name"], "Branch");
    EXPECT_FLOAT_EQ(objects[0]["children"][0]["x"].get<float>(), 1);

    engine::automation::SetRecording(true);
    engine::automation::Record("log", {{"level", "info"}, {"message", "hello"}});
    Json first = Send(R"({"cmd":"events"})");
    ASSERT_EQ(first["events"].size(), 1u);
    EXPECT_EQ(first["events"][0]["message"], "hello");
    // The first read took the event, so a second finds nothing.
    EXPECT_TRUE(Send(R"({"cmd":"events"})")["events"].empty());
    engine::automation::SetRecording(false);
}

TEST_F(AutomationTest, RunStopsAtQuitAndAnswersEveryLine) {
    // Five lines go in: an advance, a blank, garbage, quit and another advance. Three replies come
    // out, since the blank line gets none and nothing after quit is answered.
    std::istringstream in(
        "{\"cmd\":\"advance\",\"seconds\":0.1}\n\ngarbage\n{\"cmd\":\"quit\"}\n{\"cmd\":\"advance\","
        "\"seconds\":1}\n");
    std::ostringstream out;
    EXPECT_EQ(AutomationDriver::Run(in, out), 0);
    std::istringstream replies(out.str());
    std::string line;
    int n = 0;
    while (std::getline(replies, line)) ++n;
    EXPECT_EQ(n, 3) << out.str();
    // Switches recording off whatever state Run left it in, so it does not carry over into later
    // tests.
    engine::automation::SetRecording(false);
}
