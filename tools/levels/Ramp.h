#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/rules/Difficulty.h"
#include "data/LevelData.h"
#include "tools/levels/Chart.h"
#include "tools/levels/Generator.h"
#include "tools/levels/RandomPlayer.h"

// How hard a level feels to a player, and whether a file's difficulty keeps rising.
namespace Velloran::LevelTool {

struct LevelDifficulty {
    Rules::DifficultyMeasures Measures;  // what the solver sees
    RandomPlay Random;                   // what a random tapper gets
    int Colours = 0;                     // 0 for a record the game cannot play
    int Branches = 0;
    int Capacity = 0;
    int Cats = 0;
    double Room = 0.0;  // free slots, in branches' worth
    double Score = 0.0;
};

// The random player's runs on a level, seeded by its number and series, so the generator and the
// stats see the same runs.
RandomPlay RandomPlayOf(const Rules::Puzzle& puzzle, int level, Series series);

// The solver's measures, the random player's runs and the score.
LevelDifficulty MeasureDifficulty(const LevelData& record, Series series);

// The difficulty score of a level (see docs/levels.md): the solver's score plus what the random
// player could not clear.
double PlayerScore(const Rules::DifficultyMeasures& measures, const RandomPlay& random);

// What a record is for, as far as its difficulty goes.
enum class LevelKind {
    Opening,    // before the ramp the checks cover: the lessons and the first hundred levels
    Ramp,       // a plain level; together they must keep getting harder
    Breather,   // an easier level on purpose, after a run of hard ones
    Obstacles,  // carries obstacles (a fixed set or the schedule) and is kept to what they allow
};

LevelKind KindOf(Series series, int index, const LevelData& record);
const char* KindName(LevelKind kind);

// Spearman's rank correlation of two equally long series (ties get their mean rank); 0 when either
// is constant or shorter than two.
double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

double Median(std::vector<double> values);

struct RampWindow {
    int First = 0;  // level numbers, inclusive
    int Last = 0;
    int Count = 0;  // ramp and breather levels in the window
    double Median = 0.0;
    int Breathers = 0;
    double BreatherMedian = 0.0;
    int Obstacles = 0;
    double ObstacleMedian = 0.0;
    double RandomWinRate = 0.0;  // mean over the ramp and breather levels
    double RandomCleared = 0.0;
};

struct RampReport {
    double Correlation = 0.0;         // score with level, over the ramp and breather levels
    double RandomCorrelation = 0.0;   // score with the random player's cleared share: should be < 0
    std::vector<RampWindow> Windows;  // of 100 levels from the first ramp level
    std::vector<std::string> Faults;  // the goals that do not hold
};

inline constexpr double MIN_RAMP_CORRELATION = 0.9;
inline constexpr int RAMP_WINDOW = 100;
// The random tapper's win rate must fall at least this much from the first window to the last.
inline constexpr double MIN_RANDOM_WIN_DROP = 0.10;

// The ramp over a file's measured records (one LevelDifficulty per record, in file order): the
// correlation of score with level and the median of every window of 100 levels must rise.
RampReport CheckRamp(const MapData& data, Series series, const std::vector<LevelDifficulty>& measured,
                     std::string_view fileName);

// The chart of a measured file: a dot per level in a group per kind and obstacle mode, the moving
// median of the plain levels and the generator's target.
Chart DifficultyChart(const MapData& data, Series series, const std::vector<LevelDifficulty>& measured,
                      const RampReport& ramp, const std::string& fileName);

}  // namespace Velloran::LevelTool
