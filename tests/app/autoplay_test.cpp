#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/AppLoop.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "core/GameMgr.h"
#include "core/GameSpawner.h"
#include "core/LevelFiles.h"
#include "core/Progress.h"
#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "sdk/analytics/KorvexTrackingHelper.h"
#include "sdk/clients/Outbox.h"
#include "tests/support/Harness.h"

using namespace Velloran;
namespace fs = std::filesystem;

namespace {

// The whole app on the null backend with its own data folder, as `--autoplay` runs it.
class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = fs::temp_directory_path() / ("velloran-autoplay-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A returning player: the boot goes straight to the game, without the first launch's intro.
        ASSERT_TRUE(engine::Preferences::Open(dir).Ok());
        engine::Preferences::SetInt("isFirst", 1);
        ASSERT_TRUE(engine::Preferences::Save().Ok());
    }

    void TearDown() override {
        if (started) loop->Shutdown();
        loop.reset();
        harness.reset();
        LevelFiles::Clear();
        fs::remove_all(dir);
    }

    // Starts the app on `levels` with the player at `level`.
    void Start(const std::string& levels, int level = 0) {
        if (level > 0) std::ofstream(dir / "user.data") << "{\"CurrentLevel\":" << level << "}";
        Options o;
        o.Backend = BackendKind::Null;
        o.BackendGiven = true;
        o.DataDir = dir.string();
        o.Seed = 11;
        o.LevelsFile = levels;
        o.MinLoadingTime = 0;
        ASSERT_EQ(loop->Init(o), 0);
        started = true;
    }

    AutoplayReport Play(int levels, AutoplaySettings settings = {}) {
        std::ostringstream out;
        Autoplayer player([this] { loop->Frame(AppLoop::FIXED_FRAME); }, settings, &out);
        AutoplayReport report = player.Play(levels);
        output = out.str();
        return report;
    }

    // `--autoplay levels` on `backend` for a player on level 1, as RunAutoplay gets them.
    Options RunOptions(BackendKind backend, int levels) {
        std::ofstream(dir / "user.data") << "{\"CurrentLevel\":1}";
        Options o;
        o.Backend = backend;
        o.BackendGiven = true;
        o.DataDir = dir.string();
        o.Seed = 3;
        o.MinLoadingTime = 0;
        o.Autoplay = levels;
        return o;
    }

    // Frames until the boot has handed over to the game and the level's board has slid in.
    void WaitForBoard() {
        for (int i = 0; i < 3000 && !(GameMgr::HasInstance() && !GameSpawner::Branches().empty()); ++i) {
            loop->Frame(AppLoop::FIXED_FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 90; ++i) loop->Frame(AppLoop::FIXED_FRAME);
    }

    fs::path dir;
    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    std::unique_ptr<AppLoop> loop = std::make_unique<AppLoop>();
    bool started = false;
    std::string output;
};

const std::string LEVELS = VELLORAN_TEST_DATA_DIR "/autoplay/levels.json";
const std::string STUCK_LEVELS = VELLORAN_TEST_DATA_DIR "/autoplay/stuck_levels.json";

int Lines(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace

// Levels 0 to 3 of the fixture file: the opening level, the two lessons that take only their guided
// taps, and a level that needs a split move.
TEST_F(AutoplayTest, WinsTheFirstLevelsThroughTheLessons) {
    Start(LEVELS);
    engine::automation::SetRecording(true);
    AutoplayReport report = Play(4);
    engine::automation::Json events = engine::automation::TakeEvents();
    engine::automation::SetRecording(false);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    ASSERT_EQ(report.Won.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(report.Won[i].Level, i);
        EXPECT_GE(report.Won[i].Moves, 1) << "level " << i;
        EXPECT_GT(report.Won[i].Seconds, 0) << "level " << i;
        // The board the game shows after each move is the one the plan expects: one plan a level
        // (none for level 1, which its lesson move wins).
        EXPECT_EQ(report.Won[i].Plans, i == 1 ? 0 : 1) << "level " << i;
        EXPECT_EQ(report.Won[i].Fallbacks, 0) << "level " << i;
    }
    // Level 1's lesson move 0 -> 1 wins it; one coin per released cat, and winning keeps them.
    EXPECT_EQ(report.Won[1].Moves, 1);
    EXPECT_EQ(report.Won[1].Coins, 4);
    EXPECT_EQ(Progress::Player().CurrentLevel, 4);
    EXPECT_EQ(Lines(output, "level "), 4) << output;
    EXPECT_EQ(Lines(output, "level 1: moves 1, coins 4, "), 1) << output;
    EXPECT_EQ(Lines(output, "autoplay: 4 of 4 levels won"), 1) << output;
    // Levels 1 to 3 end in the win popup (the story level goes straight on); the run answers it
    // with its button, except after the last level, where it stops with the popup on screen.
    int shown = 0, hidden = 0;
    for (const auto& e : events) {
        if (e.value("name", "") != "PopupWin") continue;
        shown += e["kind"] == "popup_shown";
        hidden += e["kind"] == "popup_hidden";
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(hidden, 2);
}

// Every level played reaches analytics once, whether it started before the pipeline opened (and
// waited in its queue) or after: its start, its end with the moves the game counted, its level-up,
// and the coins of its completed branches.
TEST_F(AutoplayTest, EveryLevelPlayedIsReportedToAnalytics) {
    Start(LEVELS, 1);
    engine::automation::SetRecording(true);
    AutoplayReport report = Play(5);
    for (int i = 0; i < 600; ++i) loop->Frame(AppLoop::FIXED_FRAME);  // past the queue's flush
    engine::automation::Json events = engine::automation::TakeEvents();
    engine::automation::SetRecording(false);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    EXPECT_TRUE(KorvexTrackingHelper::NotReadyQueues.empty());

    auto param = [](const engine::automation::Json& e, const char* key) {
        for (const auto& kv : e["params"])
            if (kv[0] == key) return kv[1];
        return engine::automation::Json();
    };
    auto count = [&](const char* name, const std::function<bool(const engine::automation::Json&)>& match) {
        int n = 0;
        for (const auto& e : events)
            if (e["kind"] == "analytics" && e["name"] == name && match(e)) ++n;
        return n;
    };
    int coins = 0;
    for (const auto& won : report.Won) {
        SCOPED_TRACE(won.Level);
        std::string level = std::to_string(won.Level);
        coins += won.Coins;
        EXPECT_EQ(count("level_start", [&](auto& e) { return param(e, "level") == level; }), 1);
        EXPECT_EQ(count("level_end",
                        [&](auto& e) {
                            return param(e, "level") == level && param(e, "success") == "true" &&
                                   param(e, "is_first_play") == "true" && param(e, "move_count") == won.Moves;
                        }),
                  1);
        EXPECT_EQ(count("level_up", [&](auto& e) { return param(e, "level") == level; }), 1);
    }
    EXPECT_EQ(count("level_end", [](auto&) { return true; }), 5);
    // A completed branch reports its coins twice: as the board's earning ("ingame") and as the
    // shell's coin event on the screen shown ("Ingame").
    for (const char* placement : {"ingame", "Ingame"}) {
        double earned = 0;
        for (const auto& e : events)
            if (e["kind"] == "analytics" && e["name"] == "earn_virtual_currency" &&
                param(e, "item_type") == "complete_a_branch" && param(e, "placement") == placement)
                earned += param(e, "value").get<double>();
        EXPECT_EQ(earned, coins) << placement;
    }
}

// The first 30 shipped levels leave their records in the analytics outbox of the data folder by
// the time the game has shut down: every level's start, every level's end but the story's, with
// the moves the game counted, and the coins of its completed branches.
TEST_F(AutoplayTest, TheFirstThirtyLevelsLeaveTheirRecordsInTheOutbox) {
    Start("");
    AutoplayReport report = Play(30);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    ASSERT_EQ(report.Won.size(), 30u);
    for (int i = 0; i < 600; ++i) loop->Frame(AppLoop::FIXED_FRAME);  // past the queue's flush
    loop->Shutdown();
    started = false;

    std::vector<engine::automation::Json> events;
    std::ifstream in(dir / Korvex::Clients::Outbox::FILE_NAME);
    for (std::string line; std::getline(in, line);) {
        auto record = engine::automation::Json::parse(line);
        if (record.value("kind", "") == "event") events.push_back(record);
    }
    auto param = [](const engine::automation::Json& e, const char* key) {
        for (const auto& p : e["params"])
            if (p[0] == key) return p[2];
        return engine::automation::Json();
    };
    auto count = [&](const char* name, const std::function<bool(const engine::automation::Json&)>& match) {
        return std::count_if(events.begin(), events.end(),
                             [&](const auto& e) { return e["name"] == name && match(e); });
    };
    double coins = 0;
    for (const auto& won : report.Won) {
        SCOPED_TRACE(won.Level);
        std::string level = std::to_string(won.Level);
        coins += won.Coins;
        EXPECT_EQ(count("level_start", [&](auto& e) { return param(e, "level") == level; }), 1);
        EXPECT_EQ(count("level_end",
                        [&](auto& e) {
                            return param(e, "level") == level && param(e, "success") == "true" &&
                                   param(e, "is_first_play") == "true" && param(e, "move_count") == won.Moves;
                        }),
                  won.Level == 0 ? 0 : 1);
    }
    EXPECT_EQ(count("level_end", [](auto&) { return true; }), 29);
    double earned = 0;
    for (const auto& e : events)
        if (e["name"] == "earn_virtual_currency" && param(e, "item_type") == "complete_a_branch" &&
            param(e, "placement") == "ingame")
            earned += param(e, "value").get<double>();
    EXPECT_EQ(earned, coins);
}

// `--autoplay` on the offscreen backend leaves the picture the options ask for.
TEST_F(AutoplayTest, RunAutoplayWritesThePictureOfTheLastFrame) {
    Options o = RunOptions(BackendKind::Offscreen, 1);
    o.LevelsFile = LEVELS;
    o.Screenshot = (dir / "autoplay.png").string();
    ASSERT_EQ(loop->Init(o), 0);
    started = true;
    EXPECT_EQ(RunAutoplay(*loop, o), 0);
    ASSERT_TRUE(fs::exists(o.Screenshot));
    EXPECT_GT(fs::file_size(o.Screenshot), 1000u);
    EXPECT_EQ(Progress::Player().CurrentLevel, 2);
}

// `--autoplay 2 --challenge` for a player still on normal level 1: the button is locked, so the run
// enters challenge play directly and plays the series' first two levels.
TEST_F(AutoplayTest, RunAutoplayPlaysChallengeLevels) {
    Options o = RunOptions(BackendKind::Null, 2);
    o.AutoplayChallenge = true;
    ASSERT_EQ(loop->Init(o), 0);
    started = true;
    testing::internal::CaptureStdout();
    int code = RunAutoplay(*loop, o);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(Lines(out, "autoplay: the challenge button is locked until level 11"), 1) << out;
    EXPECT_EQ(Lines(out, "challenge level 1: "), 1) << out;
    EXPECT_EQ(Lines(out, "challenge level 2: "), 1) << out;
    EXPECT_EQ(Lines(out, "autoplay: 2 of 2 challenge levels won"), 1) << out;
    EXPECT_EQ(Progress::Player().ChallengeLevel, 2);
    EXPECT_EQ(Progress::Player().CurrentLevel, 1);
    ASSERT_TRUE(GameMgr::HasInstance());
    EXPECT_TRUE(GameMgr::Instance()->IsChallengeMode());
}

// Challenge records 5 and 6 of the challenge fixture: a branch filled while caged waits, and its
// cage opens only when the last move's key flies. The board is read again only once that branch
// has joined the waiting ones, which ends the level.
TEST_F(AutoplayTest, WaitsForABranchWhoseLockOpensBeforeReadingTheChallengeBoard) {
    Options o = RunOptions(BackendKind::Null, 2);
    std::ofstream(dir / "user.data") << "{\"CurrentLevel\":11,\"ChallengeLevel\":5}";
    o.ChallengeLevelsFile = VELLORAN_TEST_DATA_DIR "/challenge/flow_levels.json";
    ASSERT_EQ(loop->Init(o), 0);
    started = true;
    AutoplaySettings settings;
    settings.Challenge = true;
    AutoplayReport report = Play(2, settings);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    for (const auto& level : report.Won) EXPECT_EQ(level.Plans, 1) << "level " << level.Level;
    EXPECT_EQ(Progress::Player().ChallengeLevel, 7);
}

// A cage with its key and a bomb that leaves seven moves: the board read from the scene must be the
// board the record describes, items included, and both levels are won.
TEST_F(AutoplayTest, ReadsItemsOffTheBoardAndWinsObstacleLevels) {
    Start(LEVELS, 4);
    WaitForBoard();
    const MapData* map = LevelFiles::Normal();
    ASSERT_NE(map, nullptr);
    auto fromRecord = Rules::PuzzleFromLevel(map->maps.at(4), Rules::PlayRule::Normal);
    ASSERT_TRUE(fromRecord.Ok()) << fromRecord.Error();
    Autoplayer::LockNumbering groups;
    Rules::Puzzle seen = Autoplayer::SnapshotBoard(groups);
    EXPECT_EQ(seen, fromRecord.Value());
    ASSERT_TRUE(seen.HasLocks());

    AutoplayReport report = Play(2);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    // The key's flight, the opening cage and the bomb's count play out as the rules predict.
    for (const auto& level : report.Won) EXPECT_EQ(level.Plans, 1) << "level " << level.Level;
    EXPECT_EQ(report.Won.at(1).Level, 5);
    EXPECT_LE(report.Won.at(1).Moves, 7);  // inside the bomb's count
    EXPECT_EQ(Progress::Player().CurrentLevel, 6);
}

// With a solver that gives up at once every move is a fallback: legal, not losing, not undoing the
// last one, preferring moves that complete branches. That is enough for small boards.
TEST_F(AutoplayTest, FallsBackToPlainMovesWhenTheSolverCannotDecide) {
    Start(LEVELS, 2);
    AutoplaySettings settings;
    settings.Solver.MaxStates = 1;
    settings.Solver.ShortestStates = 0;
    AutoplayReport report = Play(2, settings);
    ASSERT_EQ(report.ExitCode, 0) << report.Failure << "\n" << output;
    for (const auto& level : report.Won) {
        EXPECT_GT(level.Fallbacks, 0) << "level " << level.Level;
        EXPECT_EQ(level.Plans, level.Fallbacks) << "level " << level.Level;
    }
}

struct FailureCase {
    const char* Name;
    int Level;
    double SecondsPerLevel;
    const char* Says;
};

class AutoplayFailureTest : public AutoplayTest, public ::testing::WithParamInterface<FailureCase> {};

// A level that cannot be won stops the run with a non-zero code and a line that says why, after
// the levels before it were reported.
TEST_P(AutoplayFailureTest, StopsWithALineThatSaysWhy) {
    const FailureCase& c = GetParam();
    Start(STUCK_LEVELS, c.Level);
    AutoplaySettings settings;
    settings.SecondsPerLevel = c.SecondsPerLevel;
    AutoplayReport report = Play(4 - c.Level, settings);
    EXPECT_EQ(report.ExitCode, 1) << output;
    EXPECT_EQ(static_cast<int>(report.Won.size()), 3 - c.Level) << output;
    std::string line = "level 3: not won: " + std::string(c.Says);
    EXPECT_EQ(Lines(output, line), 1) << output;
    EXPECT_NE(report.Failure.find(c.Says), std::string::npos) << report.Failure;
    EXPECT_EQ(Progress::Player().CurrentLevel, 3);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, AutoplayFailureTest,
                         ::testing::Values(FailureCase{"Stuck", 2, 600, "stuck: no way to win"},
                                           FailureCase{"TimeLimit", 3, 0.5, "time limit"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A new player who only follows the hand: on the shipped levels, from level 1, every tap goes where
// the hint hand points whenever it shows, and the solver's move is made only when no hand shows
// (after the board has rested long enough for a delayed hand to come). The lessons of levels 1, 2,
// 4 and 5 are all taken through the hand, and level 6 is reached.
TEST_F(AutoplayTest, ANewPlayerWhoFollowsTheHandReachesLevelSix) {
    Start("", 1);
    engine::automation::SetRecording(true);
    WaitForBoard();
    using engine::automation::Json;
    auto state = [] { return (*engine::automation::Find("state"))(Json{{"cmd", "state"}}); };
    // The state is read every tenth of a second, about as often as a player looks.
    constexpr int POLL = 6;
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) loop->Frame(AppLoop::FIXED_FRAME);
    };
    // Where the followed taps landed: the lesson or hint the hand showed at the time.
    std::vector<std::string> followed;
    int solverMoves = 0, rested = 0, adsClosed = 0;
    Json s = state();
    for (int step = 0; step < 20000 && s["level"].get<int>() < 6; ++step, s = state()) {
        if (!s["popup"].is_null()) {
            if (s["popup"] == "PopupWin") (void)engine::Input::PressButton("btnCollect");
            frames(30);
            continue;
        }
        if (!s["smallPopup"].is_null()) {
            (void)engine::Input::PressButton("btnClose");
            frames(30);
            continue;
        }
        // A full-screen ad between levels: closed with its button once that shows.
        Json ads = (*engine::automation::Find("ads"))(Json{{"cmd", "ads"}});
        if (ads["formats"]["interstitial"]["state"] == "Showing") {
            if (engine::Input::PressButton("btnCloseAd").Ok()) ++adsClosed;
            frames(30);
            continue;
        }
        bool busy = s["flow"].is_null() || s["flow"]["isAnimating"].get<bool>();
        for (const auto& b : s["branches"]) busy = busy || b["animating"].get<int>() > 0;
        if (busy || s["branches"].empty()) {
            rested = 0;
            frames(POLL);
            continue;
        }
        const Json& hand = s["hint"]["hand"];
        if (hand["visible"].get<bool>()) {
            followed.push_back(std::to_string(s["level"].get<int>()) + ":" +
                               s["flow"]["state"].get<std::string>() +
                               (s["hint"]["hinting"].get<bool>() ? "+" : ""));
            engine::Input::TapWorld(hand["x"].get<float>(), hand["y"].get<float>());
            rested = 0;
            frames(20);
            continue;
        }
        // Half a second at rest before playing without the hand.
        if ((rested += POLL) < 30) {
            frames(POLL);
            continue;
        }
        Autoplayer::LockNumbering groups;
        Rules::SolveResult plan = Rules::Solve(Autoplayer::SnapshotBoard(groups));
        ASSERT_FALSE(plan.Moves.empty())
            << "level " << s["level"] << ": " << Rules::VerdictName(plan.Outcome);
        auto tap = *engine::automation::Find("tap");
        tap(Json{{"cmd", "tap"}, {"branch", plan.Moves.front().From}});
        tap(Json{{"cmd", "tap"}, {"branch", plan.Moves.front().To}});
        ++solverMoves;
        rested = 0;
        frames(POLL);
    }
    frames(60);
    s = state();
    engine::automation::Json events = engine::automation::TakeEvents();
    engine::automation::SetRecording(false);
    std::string trail;
    for (std::size_t i = 0; i < followed.size() && i < 40; ++i) trail += followed[i] + " ";
    ASSERT_EQ(s["level"], 6) << "followed: " << trail << "\npopup " << s["popup"] << " hint " << s["hint"]
                             << " flow " << s["flow"];
    EXPECT_FALSE(s["branches"].empty());
    // The guided taps of levels 1 and 2, the undo of level 4 and the extra branch of level 5.
    auto tookOnce = [&](const std::string& what) {
        return std::count(followed.begin(), followed.end(), what);
    };
    EXPECT_EQ(tookOnce("1:TUT1_1"), 1);
    EXPECT_EQ(tookOnce("1:TUT1_2"), 1);
    EXPECT_EQ(tookOnce("2:TUT2_1"), 1);
    EXPECT_EQ(tookOnce("2:TUT2_2"), 1);
    // (A tap can fall on the full-screen ad that opens as the level after a win starts.)
    EXPECT_GE(tookOnce("4:NONE+"), 1);
    EXPECT_GE(tookOnce("5:NONE+"), 1);
    std::vector<std::string> lessons;
    for (const auto& e : events)
        if (e["kind"] == "tutorial")
            lessons.push_back(e["name"].get<std::string>() + " " + e["event"].get<std::string>());
    for (const char* name : {"tut_1", "tut_2", "tut_4", "tut_5"})
        for (const char* phase : {" begin", " end"})
            EXPECT_NE(std::find(lessons.begin(), lessons.end(), std::string(name) + phase), lessons.end())
                << name << phase;
    std::cout << "followed the hand " << followed.size() << " times (" << trail << "), solver moves "
              << solverMoves << ", full-screen ads closed " << adsClosed << "\n";
}
