/*
 * Scores how hard each level is for a player and checks that the scores climb through a series.
 * MeasureDifficulty combines the solver's measures with the results of a random tapper. CheckRamp
 * takes those results, sorts levels by KindOf into windows and reports faults where the climb
 * fails. DifficultyChart plots the same results and needs CheckRamp's report for its title. Both
 * expect measured[i] to belong to data.maps[i] and stop at the shorter list.
 */
#include "tools/levels/Ramp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "core/BoardMath.h"
#include "core/rules/LevelPuzzle.h"

namespace Velloran::LevelTool {
namespace {

// Normal play: the checks start at level 100, once every kind of board has been taught.
constexpr int NORMAL_RAMP_FIRST = 100;
// Inclusive, so the checked span holds 901 levels. CheckRamp ignores normal levels above it.
constexpr int NORMAL_RAMP_LAST = 1000;

// Ranks count from 1, and equal values share the mean of the places they fill: {5, 2, 5, 1} gives
// {3.5, 2, 3.5, 1}. Sharing keeps the sum of ranks the same as without ties, which RankCorrelation
// relies on for its mean.
std::vector<double> Ranks(const std::vector<double>& v) {
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> ranks(v.size());
    for (std::size_t i = 0; i < order.size();) {
        // i to j becomes the run of equal values in sorted order. The places count from 0, hence
        // the + 1.0 in the mean.
        std::size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
        for (std::size_t k = i; k <= j; ++k) ranks[order[k]] = mean;
        i = j + 1;
    }
    return ranks;
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

// Adds up to 20 points each for what the random tapper fails to clear and fails to win. With half
// cleared and a win rate of 0.1 the addition is 10 + 18 = 28.
double PlayerScore(const Rules::DifficultyMeasures& measures, const RandomPlay& random) {
    // A board luck clears is easy whatever the search says; one a random tapper barely dents is not.
    return Rules::DifficultyScore(measures) + 20.0 * (1.0 - random.Cleared) + 20.0 * (1.0 - random.WinRate());
}

RandomPlay RandomPlayOf(const Rules::Puzzle& puzzle, int level, Series series) {
    // Doubling the level leaves the lowest bit for the series, so the two never share a seed:
    // level 7 gives 14 in the normal series and 15 in the challenge one.
    const auto seed = static_cast<std::uint64_t>(level) * 2 + (series == Series::Challenge ? 1 : 0);
    return PlayAtRandom(puzzle, RANDOM_PLAYER_RUNS, seed);
}

LevelDifficulty MeasureDifficulty(const LevelData& record, Series series) {
    LevelDifficulty d;
    auto puzzle = Rules::PuzzleFromLevel(record, RuleOf(series));
    // A record that makes no puzzle returns the default values, so the results keep one entry per
    // record.
    if (!puzzle) return d;
    const Rules::Puzzle& p = puzzle.Value();
    d.Measures = Rules::Measure(p, GenerationMeasureOptions());
    d.Random = RandomPlayOf(p, record.level, series);
    d.Colours = Rules::ColourCount(p);
    d.Branches = record.numberOfBranches();
    d.Capacity = record.maxCatPerBranch();
    d.Cats = p.CatCount();
    // Free room in whole branches: 7 branches of 4 with 20 cats leave 8 places, so 2.0. The test
    // avoids dividing by a capacity of 0.
    d.Room = d.Capacity > 0 ? static_cast<double>(d.Capacity * d.Branches - d.Cats) / d.Capacity : 0.0;
    // Only a solved verdict gets a score; any other outcome gives 0.
    d.Score = d.Measures.Outcome == Rules::Verdict::Solved ? PlayerScore(d.Measures, d.Random) : 0.0;
    return d;
}

// The index is the record's position in the file, not its level field. Obstacles named by the
// record come first, so even a normal level below 100 counts as an obstacle level if it has them.
LevelKind KindOf(Series series, int index, const LevelData& record) {
    if (series == Series::Challenge) {
        if (!record.modes.empty()) return LevelKind::Obstacles;
        // Positions count from 0, so 9, 19, 29 are the tenth, twentieth and thirtieth records.
        return index % 10 == 9 ? LevelKind::Breather : LevelKind::Ramp;
    }
    const int level = index;
    if (!record.modes.empty()) return LevelKind::Obstacles;
    // Must come before the schedule test, so that levels below 100 without modes of their own stay
    // opening levels whatever the schedule gives.
    if (level < NORMAL_RAMP_FIRST) return LevelKind::Opening;
    // Records ending in 1 carry bombs only when replayed above 1000; here they are plain levels.
    if (BoardMath::ObstacleSchedule(level).Mode != GameMode::None) return LevelKind::Obstacles;
    return level % 10 == 9 ? LevelKind::Breather : LevelKind::Ramp;
}

const char* KindName(LevelKind kind) {
    switch (kind) {
        case LevelKind::Opening:
            return "opening";
        case LevelKind::Ramp:
            return "ramp";
        case LevelKind::Breather:
            return "breather";
        case LevelKind::Obstacles:
            return "obstacles";
    }
    // Reached only by a value outside the enum. Without a default case the compiler can warn when
    // a new kind has no name.
    return "?";
}

// Spearman's correlation: Pearson's formula applied to ranks, so only order counts and not the
// size of the steps. For {1, 2, 3} against {10, 30, 20} the ranks are 1, 2, 3 and 1, 3, 2, which
// gives 1 / sqrt(2 * 2) = 0.5. Lists of unequal length or with fewer than two values give 0.
double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size() || x.size() < 2) return 0.0;
    const auto rx = Ranks(x);
    const auto ry = Ranks(y);
    const double n = static_cast<double>(x.size());
    const double mean = (n + 1.0) / 2.0;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
        syy += (ry[i] - mean) * (ry[i] - mean);
    }
    // When all values of a list are equal its spread is 0; returning 0 avoids the division by
    // zero.
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// Takes a copy because sorting reorders it. An even count averages the middle two: {4, 1, 3, 2}
// gives 2.5. An empty list gives 0, so callers need the count to tell "no levels" from a real 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

RampReport CheckRamp(const MapData& data, Series series, const std::vector<LevelDifficulty>& measured,
                     std::string_view fileName) {
    RampReport report;
    const std::string at = std::string(fileName) + ": ";
    const int first = series == Series::Normal ? NORMAL_RAMP_FIRST : 1;
    const int last = series == Series::Normal ? NORMAL_RAMP_LAST : static_cast<int>(data.maps.size());
    std::vector<double> levels, scores, cleared;
    struct Bucket {
        std::vector<double> Plain, Breathers, Obstacles, Wins, Cleared;
    };
    std::vector<Bucket> buckets;
    for (std::size_t i = 0; i < data.maps.size() && i < measured.size(); ++i) {
        const auto& record = data.maps[i];
        const int level = record.level;
        if (level < first || level > last) continue;
        // The kind follows the record's position, while the range test and the window use its
        // level field.
        const auto kind = KindOf(series, static_cast<int>(i), record);
        const auto& d = measured[i];
        // The last window takes the one level past a round hundred (level 1000 of 100..1000).
        const int windows = std::max(1, (last - first + 1) / RAMP_WINDOW);
        // The division rounds the number of windows down, and the min moves leftover levels into
        // the last one. With windows of 100, levels 100 to 1000 make 9, and level 1000 would start
        // a tenth without it.
        const auto w = static_cast<std::size_t>(std::min((level - first) / RAMP_WINDOW, windows - 1));
        // Grows only as far as the highest window met. A window passed over on the way stays
        // empty, with a count of 0.
        if (buckets.size() <= w) buckets.resize(w + 1);
        auto& b = buckets[w];
        // Obstacle levels get a median of their own and stay out of both correlations, the
        // tapper's averages and the faults.
        if (kind == LevelKind::Obstacles) {
            b.Obstacles.push_back(d.Score);
            continue;
        }
        // No continue here: a breather also goes into Plain, so a window's Count and Median cover
        // ramp levels and breathers together.
        if (kind == LevelKind::Breather) b.Breathers.push_back(d.Score);
        b.Plain.push_back(d.Score);
        b.Wins.push_back(d.Random.WinRate());
        b.Cleared.push_back(d.Random.Cleared);
        levels.push_back(level);
        scores.push_back(d.Score);
        cleared.push_back(d.Random.Cleared);
    }
    report.Correlation = RankCorrelation(levels, scores);
    report.RandomCorrelation = RankCorrelation(scores, cleared);
    auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    for (std::size_t w = 0; w < buckets.size(); ++w) {
        const auto& b = buckets[w];
        RampWindow win;
        win.First = first + static_cast<int>(w) * RAMP_WINDOW;
        // The last window ends at the end of the range, because it also holds the leftover levels.
        win.Last = w + 1 == buckets.size() ? last : win.First + RAMP_WINDOW - 1;
        win.Count = static_cast<int>(b.Plain.size());
        win.Median = Median(b.Plain);
        win.Breathers = static_cast<int>(b.Breathers.size());
        win.BreatherMedian = Median(b.Breathers);
        win.Obstacles = static_cast<int>(b.Obstacles.size());
        win.ObstacleMedian = Median(b.Obstacles);
        win.RandomWinRate = mean(b.Wins);
        win.RandomCleared = mean(b.Cleared);
        report.Windows.push_back(win);
    }
    // With fewer than two levels the correlation is 0 by definition, which would otherwise be
    // reported as a fault.
    if (levels.size() >= 2 && report.Correlation < MIN_RAMP_CORRELATION) {
        report.Faults.push_back(at + "the score rises with the level by a rank correlation of " +
                                Fixed(report.Correlation, 3) + ", below " + Fixed(MIN_RAMP_CORRELATION, 2));
    }
    // The random tapper is the player's side of the score: on the last levels it must win clearly
    // less often than on the first, or the levels only look harder to the search.
    if (report.Windows.size() >= 2) {
        const auto& a = report.Windows.front();
        const auto& z = report.Windows.back();
        // Rates are shares from 0 to 1. If the required drop were 0.1, a start of 0.30 would make
        // 0.25 at the end a fault. Windows without plain levels average 0 and are not compared.
        if (a.Count > 0 && z.Count > 0 && z.RandomWinRate > a.RandomWinRate - MIN_RANDOM_WIN_DROP) {
            report.Faults.push_back(at + "a random tapper wins levels " + std::to_string(z.First) + "-" +
                                    std::to_string(z.Last) + " " + Fixed(100 * z.RandomWinRate, 1) +
                                    "% of the time, not clearly less than the " +
                                    Fixed(100 * a.RandomWinRate, 1) + "% of levels " +
                                    std::to_string(a.First) + "-" + std::to_string(a.Last));
        }
    }
    for (std::size_t w = 1; w < report.Windows.size(); ++w) {
        const auto& prev = report.Windows[w - 1];
        const auto& cur = report.Windows[w];
        // An equal median is a fault too. An empty window is skipped on both sides, so its two
        // neighbours are not compared with each other either.
        if (cur.Count > 0 && prev.Count > 0 && !(cur.Median > prev.Median)) {
            report.Faults.push_back(at + "levels " + std::to_string(cur.First) + "-" +
                                    std::to_string(cur.Last) + " have a median score of " +
                                    Fixed(cur.Median, 1) + ", not above the " + Fixed(prev.Median, 1) +
                                    " of levels " + std::to_string(prev.First) + "-" +
                                    std::to_string(prev.Last));
        }
    }
    return report;
}

Chart DifficultyChart(const MapData& data, Series series, const std::vector<LevelDifficulty>& measured,
                      const RampReport& ramp, const std::string& fileName) {
    Chart chart;
    const bool normal = series == Series::Normal;
    const int first = normal ? NORMAL_RAMP_FIRST : 1;
    chart.Title = fileName + ": difficulty score by level (rank correlation " + Fixed(ramp.Correlation, 3) +
                  " over the plain levels and breathers from " + std::to_string(first) + ")";
    chart.XLabel = normal ? "level" : "challenge level";
    chart.YLabel = "difficulty score (higher is harder)";
    chart.XTics = normal ? 100 : 25;
    // Indices into chart.Series.
    enum { OPENING, PLAIN, BREATHER, BOMB, CAGE, PRISON, ICE, CLOCK, TARGET, MEDIAN, COUNT };
    // COUNT is the last enumerator, so each name gets a slot. The slots must exist before set or
    // the loop below writes to them.
    chart.Series.resize(COUNT);
    auto set = [&](int i, const char* title, const char* colour, int point, bool line = false) {
        chart.Series[static_cast<std::size_t>(i)].Title = title;
        chart.Series[static_cast<std::size_t>(i)].Colour = colour;
        chart.Series[static_cast<std::size_t>(i)].PointType = point;
        chart.Series[static_cast<std::size_t>(i)].Line = line;
    };
    set(OPENING, "opening levels (0-99)", "#9a9a9a", 6);
    set(PLAIN, "plain levels", "#1f5fa8", 7);
    set(BREATHER, "breathers (every tenth level)", "#2ca02c", 9);
    set(BOMB, "bomb levels", "#d62728", 5);
    set(CAGE, "cage levels", "#9467bd", 13);
    set(PRISON, "prison levels", "#8c564b", 11);
    set(ICE, "ice levels", "#17becf", 15);
    set(CLOCK, "clock levels", "#ff7f0e", 3);
    set(MEDIAN, "moving median of plain levels and breathers (51 levels)", "#000000", 0, true);
    set(TARGET, "generator's target for plain levels", "#b0b0b0", 0, true);
    std::vector<std::pair<double, double>> rampPoints;
    for (std::size_t i = 0; i < data.maps.size() && i < measured.size(); ++i) {
        const auto& record = data.maps[i];
        const auto kind = KindOf(series, static_cast<int>(i), record);
        const double x = record.level;
        const double y = measured[i].Score;
        int group = PLAIN;
        if (kind == LevelKind::Opening) {
            group = OPENING;
        } else if (kind == LevelKind::Breather) {
            group = BREATHER;
        } else if (kind == LevelKind::Obstacles) {
            int mode = record.modes.empty() ? -1 : record.modes.front().modeIndex;
            // A normal record without modes got its kind from the schedule, so its obstacle is
            // looked up there too.
            if (mode < 0 && normal) mode = static_cast<int>(BoardMath::ObstacleSchedule(record.level).Mode);
            // Relies on BOMB to CLOCK standing in the order of modes 0 to 4: mode 2 gives 3 + 2 =
            // 5, PRISON. The clamp keeps other values within these five series.
            group = BOMB + std::clamp(mode, 0, 4);
        }
        chart.Series[static_cast<std::size_t>(group)].Points.emplace_back(x, y);
        if (kind == LevelKind::Ramp || kind == LevelKind::Breather) {
            rampPoints.emplace_back(x, y);
            // Breathers get the plain level's target as well, so their points can be compared with
            // it. The normal target takes the level, the challenge one the record's position.
            chart.Series[TARGET].Points.emplace_back(
                x, normal ? NormalTargetScore(record.level) : ChallengeTargetScore(static_cast<int>(i)));
        }
    }
    // 25 points on each side and the point itself make the 51 in the series title; change both
    // together.
    constexpr std::size_t HALF = 25;
    for (std::size_t i = 0; i < rampPoints.size(); ++i) {
        // The test keeps the unsigned subtraction from wrapping. Near the ends the window shrinks:
        // the first point takes the median of at most 26. It counts points, not level numbers, so
        // obstacle levels leave no gap.
        const std::size_t lo = i >= HALF ? i - HALF : 0;
        const std::size_t hi = std::min(rampPoints.size(), i + HALF + 1);
        std::vector<double> around;
        for (std::size_t k = lo; k < hi; ++k) around.push_back(rampPoints[k].second);
        chart.Series[MEDIAN].Points.emplace_back(rampPoints[i].first, Median(std::move(around)));
    }
    return chart;
}

}  // namespace Velloran::LevelTool
