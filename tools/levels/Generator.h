#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rules/Difficulty.h"
#include "data/LevelData.h"

namespace Velloran::LevelTool {

// Bump when a change to the generator changes its output for the same seed.
inline constexpr int GENERATOR_VERSION = 2;
inline constexpr std::uint64_t DEFAULT_SEED = 20240611;

enum class Series { Normal, Challenge };

// The shape of the board the generator deals for one level, and what it must reach.
struct LevelPlan {
    int Colours = 3;  // distinct colours
    int Sets = 3;     // whole branches' worth of cats (a colour may fill two branches)
    int Capacity = 4;
    int Empty = 2;         // branches' worth of free room
    bool Scatter = false;  // cats dealt at random heights instead of full branches plus empty ones
    int MinLength = 1;
    int MaxLength = 0;      // 0: no bound (bomb levels need one)
    double Quantile = 0.5;  // which of the candidates, ordered by difficulty score, to keep
    // Above 0: keep the candidate whose player score (see Ramp.h) is nearest to it instead.
    double TargetScore = 0.0;
    // With a target score, 0..1: also keep the random tapper's win rate near it (see Ramp.h).
    double TargetWinRate = -1.0;
    int Candidates = 6;
    double MinDeadShare = 0.0;      // share of first moves that must be dead ends
    bool ExtraBranchHelps = false;  // one more empty branch must shorten the shortest solution
    bool TightEveryOther = false;   // every other deal has one free branch's worth of room
    int ObstacleMode = -1;          // GameMode of a fixed obstacle set, -1 for none
    int ObstaclePairs = 1;          // locks or bombs of that set
};

LevelPlan NormalSpec(int level, std::uint64_t seed);
LevelPlan ChallengeSpec(int index, std::uint64_t seed);

// The player score the generator aims at for a plain level of each series; breathers aim lower.
double NormalTargetScore(int level);
double NormalTargetWinRate(int level);
double ChallengeTargetScore(int index);

// Levels above this many colours or branches are outside what the shipped files use.
inline constexpr int MAX_BRANCHES_PER_LEVEL = LevelLimits::MAX_BRANCHES;

struct GeneratedLevel {
    LevelData Record;
    Rules::DifficultyMeasures Measures;
    double Score = 0.0;  // the player score, when the plan aimed at one
    int Attempts = 0;
    std::string Error;  // set when no acceptable record was found
};

// Record `index` of a series, from the seed alone: the same seed and version give the same record
// whatever order or thread it is made in.
GeneratedLevel GenerateLevel(Series series, int index, std::uint64_t seed);

// Measures used for stats and selection: a cheap shortest search, the first-move analysis.
Rules::MeasureOptions GenerationMeasureOptions();

// A single legal move wins the puzzle: too easy for a level past the lessons.
bool OneMoveWins(const Rules::Puzzle& puzzle);

// The level is tight, with many first moves that strand it, and one more empty branch (the
// add-branch booster) takes at least half of that danger away.
bool ExtraBranchHelps(const Rules::Puzzle& puzzle);

// Play rule of a series.
Rules::PlayRule RuleOf(Series series);

}  // namespace Velloran::LevelTool
