#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/Solver.h"
#include "data/LevelData.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Placements.h"
#include "tools/levels/Ramp.h"

namespace Velloran::LevelTool {

struct VerifyOptions {
    int Jobs = 0;
    bool Progress = false;
    // Also check the content rules of the shipped files (ramp, lessons, first levels of each mode).
    bool Content = true;
    // With Content: measure every record and check that the difficulty keeps rising (Ramp.h).
    bool Ramp = true;
    // Any solution is enough to prove a record playable, so no breadth-first search by default.
    Rules::SolverLimits Limits{300'000, 0};
    // Normal file: seeded starts of every level that gets its obstacles from the schedule, drawn as the
    // game draws them (0: none). `PlacementLevels`, when given, limits them to those level numbers.
    int PlacementStarts = 200;
    std::vector<int> PlacementLevels;
    std::uint64_t PlacementSeed = 1;
};

struct RecordReport {
    int Index = 0;
    int Level = 0;
    Rules::Verdict Outcome = Rules::Verdict::Unknown;
    int SolutionLength = 0;
    std::size_t States = 0;
    std::vector<std::string> Faults;
};

struct VerifyReport {
    std::vector<RecordReport> Records;
    std::vector<std::string> FileFaults;  // faults of the file as a whole
    std::vector<PlacementReport> Placements;
    std::vector<std::string> PlacementFaults;
    std::optional<RampReport> Ramp;  // when the ramp was checked
    std::size_t Solved = 0;

    // Every fault, file-wide first, then by record, then the scheduled placements.
    std::vector<std::string> AllFaults() const;
    bool Ok() const { return AllFaults().empty(); }
};

// The series a file belongs to: record 0 is level 0 in the normal file and level 1 in the challenge file.
Series DetectSeries(const MapData& data);

// Checks every record: the game can play it, the solver solves it under the series' rule with its
// fixed obstacles, and (with Content) that it keeps the content rules.
VerifyReport VerifyMap(const MapData& data, Series series, std::string_view fileName,
                       const VerifyOptions& options);

// Start count of the bomb the schedule puts on a level without a fixed set, 0 when it puts none.
// Records 300..999 also play levels above 1000, so their replays count too (the smallest start wins).
int ScheduledBombMoves(int recordIndex);

// The content rules that concern the file as a whole (lessons, ramp, first levels of each mode).
std::vector<std::string> CheckFileContent(const MapData& data, Series series, std::string_view fileName);

}  // namespace Velloran::LevelTool
