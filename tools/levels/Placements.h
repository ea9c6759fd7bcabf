#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/LevelData.h"

namespace Velloran::LevelTool {

// A level whose record names no obstacles and that the game's schedule gives some.
struct ScheduledLevel {
    int Level = 0;   // the first level that plays this record with this obstacle set
    int Record = 0;  // record index in the normal file
    int Mode = -1;   // GameMode
    int ItemCount = 0;
    std::vector<int> BombCounts;
};

// Every distinct (record, mode, item count) the schedule produces from level 142 on: levels up to
// 1000 play their own record, higher levels replay records 300..999 with the schedule of their own
// number, which repeats once the 700 records and the schedule's 180 levels line up again.
// `lockModesOnly` leaves out the bomb levels.
std::vector<ScheduledLevel> ScheduledLevels(const MapData& data, bool lockModesOnly = false);

// `Starts` seeded starts of one scheduled level, each drawn as the game draws (with the winnable
// check and its fallbacks).
struct PlacementReport {
    ScheduledLevel Scheduled;
    int Starts = 0;
    int FirstUnwinnable = 0;  // starts whose first draw could not be won: what the game played before
    int Redraws = 0;          // draws past the first over all starts, give-ups included
    int Undecided = 0;        // draws the check's solver could not decide within its budget
    int MostDraws = 0;        // the most draws one start took
    int Fewer = 0;            // starts played with fewer items than scheduled (or none)
    int Bare = 0;             // starts played without obstacles
};

PlacementReport CheckScheduledPlacement(const LevelData& record, const ScheduledLevel& level, int starts,
                                        std::uint64_t seed);

// A share of starts above this losing scheduled items makes the record a poor fit for its schedule.
inline constexpr double MAX_FEWER_SHARE = 0.02;

// Faults of one report, naming the file and the level.
std::vector<std::string> PlacementFaults(const PlacementReport& report, std::string_view fileName);

}  // namespace Velloran::LevelTool
