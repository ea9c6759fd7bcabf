#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"
#include "engine/io/AtomicFile.h"
#include "tests/support/TempFolder.h"
#include "tools/levels/Chart.h"
#include "tools/levels/Ramp.h"
#include "tools/levels/RandomPlayer.h"
#include "tools/levels/Verify.h"

namespace Velloran::LevelTool {
namespace {

bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const auto& f : faults) {
        if (f.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(RampTest, FlatChallengeFileFailsTheRampCheck) {
    // Three hundred copies of one small board: playable and solvable, but never harder.
    MapData data;
    for (int i = 0; i < 300; ++i) {
        LevelData r;
        r.level = i + 1;
        r.time = 100.0f;
        r.branches = {{{0, 1, 0, 1}}, {{1, 0, 1, 0}},     {{2, 2, 3, 3}},
                      {{3, 3, 2, 2}}, {{-1, -1, -1, -1}}, {{-1, -1, -1, -1}}};
        data.maps.push_back(r);
    }
    VerifyOptions options;
    const VerifyReport report = VerifyMap(data, Series::Challenge, "flat.json", options);
    ASSERT_TRUE(report.Ramp.has_value());
    EXPECT_EQ(report.Solved, data.maps.size());
    EXPECT_NEAR(report.Ramp->Correlation, 0.0, 1e-9);
    ASSERT_EQ(report.Ramp->Windows.size(), 3u);
    EXPECT_EQ(report.Ramp->Windows[2].Last, 300);
    const auto faults = report.AllFaults();
    EXPECT_TRUE(Mentions(faults, "flat.json: the score rises with the level by a rank correlation of 0.000"));
    EXPECT_TRUE(Mentions(faults, "flat.json: levels 101-200 have a median score of"));
    EXPECT_TRUE(Mentions(faults, "flat.json: a random tapper wins levels 201-300"));
}

// A normal file's ramp from made-up measures: score = base + slope x level, with what to change.
struct RampCase {
    const char* Name;
    double Slope;
    int DipFrom;  // levels from here to +99 lose `Dip` points; 0 for none
    double Dip;
    double WinFirst;  // the random tapper's win rate at level 100 and at level 1000
    double WinLast;
    std::vector<std::string> Faults;  // texts the faults must mention; empty: no fault
};

TEST(RampTest, GoalsOfTheRampCheck) {
    const RampCase cases[] = {
        {"rising", 0.05, 0, 0, 0.8, 0.4, {}},
        {"flat", 0.0, 0, 0, 0.8, 0.4, {"below 0.90", "levels 200-299 have a median", "levels 900-1000 have"}},
        {"one window dips", 0.05, 500, 8, 0.8, 0.4, {"levels 500-599 have a median"}},
        {"harder only for the search", 0.05, 0, 0, 0.8, 0.75, {"a random tapper wins levels 900-1000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MapData data;
        std::vector<LevelDifficulty> measured;
        for (int level = 0; level <= 1000; ++level) {
            LevelData r;
            r.level = level;
            data.maps.push_back(r);
            LevelDifficulty d;
            d.Score = 40 + c.Slope * level + (level % 7) * 0.1;
            if (c.DipFrom > 0 && level >= c.DipFrom && level < c.DipFrom + 100) d.Score -= c.Dip;
            d.Random.Runs = 100;
            d.Random.Wins = static_cast<int>(100 * (c.WinFirst + (c.WinLast - c.WinFirst) * level / 1000.0));
            measured.push_back(d);
        }
        const RampReport report = CheckRamp(data, Series::Normal, measured, "made.json");
        ASSERT_EQ(report.Windows.size(), 9u);
        EXPECT_EQ(report.Windows.front().First, 100);
        EXPECT_EQ(report.Windows.back().Last, 1000);
        if (c.Faults.empty()) {
            EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
            EXPECT_GT(report.Correlation, 0.99);
        }
        for (const auto& text : c.Faults) EXPECT_TRUE(Mentions(report.Faults, text)) << text;
    }
}

TEST(RampTest, KindsKeepObstacleLevelsAndBreathersApart) {
    LevelData plain;
    LevelData fixed;
    fixed.modes.push_back(Mode{});
    EXPECT_EQ(KindOf(Series::Normal, 50, plain), LevelKind::Opening);
    EXPECT_EQ(KindOf(Series::Normal, 150, plain), LevelKind::Ramp);
    EXPECT_EQ(KindOf(Series::Normal, 159, plain), LevelKind::Breather);
    EXPECT_EQ(KindOf(Series::Normal, 152, plain), LevelKind::Obstacles);  // bombs by the schedule
    EXPECT_EQ(KindOf(Series::Normal, 217, plain), LevelKind::Obstacles);  // cages by the schedule
    EXPECT_EQ(KindOf(Series::Normal, 301, plain), LevelKind::Ramp);       // bombs only when replayed as 1002
    EXPECT_EQ(KindOf(Series::Normal, 291, plain), LevelKind::Ramp);
    EXPECT_EQ(KindOf(Series::Normal, 142, fixed), LevelKind::Obstacles);
    EXPECT_EQ(KindOf(Series::Challenge, 11, fixed), LevelKind::Obstacles);
    EXPECT_EQ(KindOf(Series::Challenge, 19, plain), LevelKind::Breather);
}

TEST(RampTest, RankCorrelation) {
    struct Case {
        std::vector<double> X, Y;
        double Expected;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {10, 20, 30, 40}, 1.0},
        {{1, 2, 3, 4}, {1, 8, 27, 64}, 1.0},  // ranks, not values
        {{1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},
        {{1, 2, 3, 4}, {5, 5, 5, 5}, 0.0},  // constant
        {{1, 2, 3}, {1, 1, 2}, 0.866025},   // ties share their mean rank
        {{1}, {1}, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(RankCorrelation(c.X, c.Y), c.Expected, 1e-5);
}

TEST(RandomPlayerTest, LuckClearsEasyBoardsAndNeverBeatsABomb) {
    const auto easy = Rules::PuzzleFromColours({{0, 0, 0}, {0}, {}, {}}, 4);
    const RandomPlay e = PlayAtRandom(easy, 50, 1);
    EXPECT_EQ(e.Runs, 50);
    EXPECT_EQ(e.Wins, 50);
    EXPECT_DOUBLE_EQ(e.Cleared, 1.0);

    // A bomb with one move left goes off on the first move unless that move completes its branch,
    // which no single move here can.
    LevelData record;
    record.level = 7;
    record.branches = {{{0, 1, 0, 1}}, {{1, 0, 1, 0}}, {{-1, -1, -1, -1}}, {{-1, -1, -1, -1}}};
    Mode bomb;
    bomb.modeIndex = 0;
    bomb.keys = {ItemPos(0, 3)};
    bomb.modeCounts = {1};
    record.modes = {bomb};
    auto puzzle = Rules::PuzzleFromLevel(record, Rules::PlayRule::Normal);
    ASSERT_TRUE(puzzle) << puzzle.Error();
    const RandomPlay b = PlayAtRandom(puzzle.Value(), 50, 1);
    EXPECT_EQ(b.Wins, 0);
    EXPECT_DOUBLE_EQ(b.Cleared, 0.0);

    // A board without a move ends every run at once.
    const RandomPlay stuck = PlayAtRandom(Rules::PuzzleFromColours({{0, 1}, {1, 0}}, 2), 10, 1);
    EXPECT_EQ(stuck.Wins, 0);
    EXPECT_EQ(stuck.Runs, 10);

    // A big board of the last levels (seven colours, capacity 6, cats at uneven heights): luck alone
    // often runs out of moves before it is sorted, and the same seed gives the same runs.
    const auto big = Rules::PuzzleFromColours({{6, 0, 8, 8, 6},
                                               {1, 2, 4},
                                               {4, 4, 0, 7},
                                               {6, 7, 2, 1, 7},
                                               {2, 6, 0, 1, 2},
                                               {4, 1, 1, 0, 1, 8},
                                               {6, 4},
                                               {8, 7, 8, 8, 6, 2},
                                               {7, 2, 7, 0, 4, 0}},
                                              6);
    const RandomPlay g1 = PlayAtRandom(big, 64, 9);
    const RandomPlay g2 = PlayAtRandom(big, 64, 9);
    EXPECT_EQ(g1.Wins, g2.Wins);
    EXPECT_DOUBLE_EQ(g1.Cleared, g2.Cleared);
    EXPECT_GT(g1.Wins, 0);
    EXPECT_LT(g1.Wins, 64);
    EXPECT_LT(g1.Cleared, 1.0);
}

TEST(ChartTest, MissingGnuplotIsOneClearLine) {
    Chart chart;
    chart.Series.push_back({"a", "#000000", false, 7, {{1, 2}}});
    testing_support::TempFolder dir("velloran-chart-test");
    const auto path = dir / "missing.png";
    const auto st = DrawChartPng(chart, path.string(), "velloran-no-such-gnuplot");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.Error(),
              "velloran-no-such-gnuplot not found: install the gnuplot-nox package (scripts/bootstrap "
              "installs it)");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(ProgramOnPath("velloran-no-such-gnuplot"));
}

TEST(ChartTest, TextsReachGnuplotAsTextOnly) {
    if (!ProgramOnPath("gnuplot")) GTEST_SKIP() << "gnuplot is not installed (scripts/bootstrap)";
    // A folder of its own: other builds may run this test at the same time.
    testing_support::TempFolder dir("velloran-chart-test");
    const auto marker = dir / "touched";
    Chart chart;
    // A title that would run a command if it were pasted into the script unquoted.
    chart.Title = "it's'; system('touch " + marker.string() + "'); print '";
    chart.XLabel = "level";
    chart.YLabel = "score";
    chart.Series.push_back({"dots' title 'x", "#1f5fa8", false, 7, {{1, 2}, {2, 3}}});
    chart.Series.push_back({"empty series", "#000000", false, 7, {}});
    chart.Series.push_back({"line", "#000000", true, 0, {{1, 2}, {2, 2.5}}});
    const auto png = dir / "chart's.png";
    const auto st = DrawChartPng(chart, png.string());
    ASSERT_TRUE(st) << st.Error();
    EXPECT_FALSE(std::filesystem::exists(marker));
    auto bytes = engine::ReadFile(png);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.Value().substr(1, 3), "PNG");
}

}  // namespace
}  // namespace Velloran::LevelTool
