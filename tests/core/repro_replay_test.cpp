#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLoop.h"
#include "app/AutomationDriver.h"
#include "core/Branch.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "engine/automation/Commands.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace Velloran::testing {
namespace {

using engine::automation::Json;

// Reproductions of board faults (tests/data/core/repro): automation lines replayed through the whole
// app, as `velloran --automation --backend null --seed 7 --min-loading-time 0 --levels ...` runs them
// on a new player's data folder.
class ReplayTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (started) loop->Shutdown();
        loop.reset();
        harness.reset();
        engine::automation::SetRecording(false);
        LevelFiles::Clear();
    }

    // Replays NAME.jsonl on NAME_levels.json up to its `quit`; the replies in order.
    std::vector<Json> Replay(const std::string& name) {
        const std::string dir = VELLORAN_TEST_DATA_DIR "/core/repro/";
        Options o;
        o.Backend = BackendKind::Null;
        o.BackendGiven = true;
        o.DataDir = folder.Path().string();
        o.Seed = 7;
        o.LevelsFile = dir + name + "_levels.json";
        o.MinLoadingTime = 0;
        o.Automation = true;
        EXPECT_EQ(loop->Init(o), 0);
        started = true;
        engine::automation::SetRecording(true);
        std::vector<Json> replies;
        std::ifstream in(dir + name + ".jsonl");
        EXPECT_TRUE(in) << name;
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (Json::parse(line)["cmd"] == "quit") break;
            replies.push_back(Json::parse(AutomationDriver::HandleLine(line)));
        }
        return replies;
    }

    // The last `state` reply.
    static Json LastState(const std::vector<Json>& replies) {
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (it->contains("branches")) return *it;
        ADD_FAILURE() << "no state reply";
        return Json::object();
    }
    // Every event the replay drained with `events`, oldest first.
    static Json Events(const std::vector<Json>& replies) {
        Json all = Json::array();
        for (auto& r : replies)
            if (r.contains("events"))
                for (auto& e : r["events"]) all.push_back(e);
        return all;
    }
    void Advance(double seconds) {
        AutomationDriver::HandleLine(Json{{"cmd", "advance"}, {"seconds", seconds}}.dump());
    }
    Json State() { return Json::parse(AutomationDriver::HandleLine(R"({"cmd":"state"})")); }

    testing_support::TempFolder folder{"velloran-repro"};
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    std::unique_ptr<AppLoop> loop = std::make_unique<AppLoop>();
    bool started = false;
};

// Every branch idle, none stuck releasing, none holding more cats than it has slots, and every cat
// sitting on one of its branch's slots.
void ExpectSettledBoard(const Json& state) {
    for (auto& b : state["branches"]) {
        EXPECT_EQ(b["animating"], 0) << "branch " << b["index"];
        EXPECT_EQ(b["releasing"], false) << "branch " << b["index"];
        ASSERT_LE(b["cats"].size(), b["capacity"].get<std::size_t>()) << "branch " << b["index"];
        for (std::size_t i = 0; i < b["cats"].size(); ++i)
            EXPECT_NEAR(b["cats"][i]["x"].get<float>(), b["slots"][i]["x"].get<float>(), 0.01f)
                << "branch " << b["index"] << " cat " << i;
    }
}

bool Any(const Json& events, const std::string& kind, const std::string& name) {
    for (auto& e : events)
        if (e["kind"] == kind && e.value("name", "") == name) return true;
    return false;
}

// A lock opens while cats are still flying into its full branch: the landing announces the
// completion and the branch is released once; the level stays playable.
TEST_F(ReplayTest, ALockOpeningUnderFlyingCatsReleasesItsBranchOnce) {
    auto replies = Replay("lockwait");
    Json state = LastState(replies);
    // The restart at the end was accepted: the level was rebuilt with an empty history.
    EXPECT_EQ(state["undo"], 0);
    EXPECT_EQ(state["flow"]["moveCount"], 0);
    Advance(1.0);
    state = State();
    ExpectSettledBoard(state);
    EXPECT_FALSE(state["flow"]["isAnimating"].get<bool>());
    EXPECT_EQ(state["flow"]["catCount"], 16);
}

// An undo sends the cats of a completed branch home 0.5 s later; a move onto that branch in the
// meantime takes only the room they leave.
TEST_F(ReplayTest, CatsSentHomeByUndoKeepTheirRoom) {
    Json state = LastState(Replay("undo_overfill"));
    ExpectSettledBoard(state);
    auto& b0 = state["branches"][0]["cats"];
    ASSERT_EQ(b0.size(), 4u);
    // One cat of the move fitted behind the returning pair; the other stayed where it was.
    EXPECT_EQ(b0[2]["type"], 0);
    EXPECT_EQ(b0[3]["type"], 0);
    EXPECT_EQ(state["branches"][2]["cats"].size(), 1u);
    EXPECT_EQ(state["flow"]["catCount"], 12);
}

// After restarts the first tap selects nothing that was selected before.
TEST_F(ReplayTest, ARestartDropsTheSelection) {
    auto replies = Replay("stale_selection");
    std::vector<Json> states;
    for (auto& r : replies)
        if (r.contains("branches")) states.push_back(r);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0]["selected"].is_null());
    // The tap on the empty branch selects nothing and moves nothing.
    EXPECT_EQ(states[1]["flow"]["moveCount"], 0);
    EXPECT_EQ(states[1]["branches"][0]["cats"].size(), 3u);
    EXPECT_TRUE(states[1]["branches"][4]["cats"].empty());
}

// A branch whose cats are hopping out counts as empty in the dead-end test: no hint, no popup.
TEST_F(ReplayTest, AReleasingBranchIsNoDeadEnd) {
    auto replies = Replay("spurious_stuck");
    Json events = Events(replies);
    for (auto& e : events) EXPECT_NE(e["kind"], "hint") << e.dump();
    EXPECT_FALSE(Any(events, "popup", "retry"));
    EXPECT_EQ(LastState(replies)["flow"]["popups"], 0);
}

// The retry popup asked for by a dead end does not open on the level rebuilt by a restart.
TEST_F(ReplayTest, TheRetryPopupChecksAgainBeforeItOpens) {
    auto replies = Replay("stale_retry");
    Json events = Events(replies);
    EXPECT_TRUE(Any(events, "hint", "retry"));  // the board was stuck before the restart
    EXPECT_FALSE(Any(events, "popup", "retry"));
    Json state = LastState(replies);
    EXPECT_EQ(state["flow"]["popups"], 0);
    Advance(1.0);
    ExpectSettledBoard(State());
}

}  // namespace
}  // namespace Velloran::testing
