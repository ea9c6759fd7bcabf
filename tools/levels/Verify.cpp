/*
 * Checks a level file and gathers what is wrong with it as readable messages. VerifyMap drives the
 * stages: CheckRecord validates, builds and solves each record, CheckFileContent looks at the file
 * as a whole, then come the measured difficulty ramp and the obstacle placements, the last three
 * depending on the options. The costly stages run in parallel over presized vectors, where each
 * job writes only its own element, and the results are merged afterwards on the calling thread. A
 * fault does not stop the later stages, so one run reports as much as it can.
 */
#include "tools/levels/Verify.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/rules/Difficulty.h"
#include "core/rules/LevelPuzzle.h"
#include "tools/levels/Parallel.h"
#include "tools/levels/Ramp.h"

namespace Velloran::LevelTool {
namespace {

using Rules::Puzzle;

// Normal records are numbered from level 0, so 1001 of them reach level 1000; challenge records
// are numbered from 1, so 300 reach level 300.
constexpr int NORMAL_RECORDS = 1001;
constexpr int CHALLENGE_RECORDS = 300;

struct FirstMode {
    int Mode;
    int Level;
    const char* Name;
};
// Listed by level, not by mode number. Each level is compared for equality, so a mode that first
// appears too early is as much a fault as one that comes too late.
constexpr FirstMode FIRST_MODES[] = {
    {0, 142, "bomb"}, {4, 154, "clock"}, {3, 164, "ice"}, {2, 174, "prison"}, {1, 207, "cage"}};

std::string Where(std::string_view fileName, int level) {
    return std::string(fileName) + ": level " + std::to_string(level) + ": ";
}

// Returns -1 both when the search finds no solution within its limits and when the solver does not
// mark the solution as shortest. Callers have to allow for that value before they compare lengths.
int ShortestLength(const Puzzle& puzzle) {
    Rules::SolverLimits limits{400'000, 400'000};
    const auto r = Rules::Solve(puzzle, limits);
    return r.Outcome == Rules::Verdict::Solved && r.Shortest ? static_cast<int>(r.Moves.size()) : -1;
}

// The board-shape rules every shipped record keeps.
void CheckShape(const LevelData& record, const Puzzle& puzzle, std::vector<std::string>& faults,
                const std::string& at) {
    const int capacity = record.maxCatPerBranch();
    if (capacity < 4 || capacity > 6)
        faults.push_back(at + "capacity " + std::to_string(capacity) + " is not 4, 5 or 6");
    if (record.numberOfBranches() > MAX_BRANCHES_PER_LEVEL) {
        faults.push_back(at + std::to_string(record.numberOfBranches()) + " branches, more than " +
                         std::to_string(MAX_BRANCHES_PER_LEVEL));
    }
    std::map<int, int> perColour;
    for (const auto& b : puzzle.Branches) {
        for (const auto& c : b.Cats) ++perColour[c.Colour];
    }
    for (const auto& [colour, n] : perColour) {
        // At capacity 4, 12 cats of a colour fill three branches, while 10 would leave two that
        // can never complete one.
        if (n % capacity != 0) {
            faults.push_back(at + std::to_string(n) + " cats of colour " + std::to_string(colour) +
                             " do not fill whole branches");
        }
    }
    // Seven branches of capacity 4 holding 20 cats leave 28 - 20 = 8 free slots, which is two
    // branches' worth and passes.
    const int room = capacity * record.numberOfBranches() - puzzle.CatCount();
    if (room < capacity) faults.push_back(at + "less than one free branch's worth of room");
    const Rules::PuzzleViews views(puzzle);
    for (std::size_t b = 0; b < views.Views().size(); ++b) {
        if (Rules::IsCompleted(views.Views()[b])) {
            faults.push_back(at + "branch " + std::to_string(b) + " starts complete and could never leave");
        }
    }
}

// Goes from the structural checks to the solver and then to the content rules. It returns early
// where the next step has nothing to work on: an invalid record, a puzzle that cannot be built or
// a board without a solution. A wrong level number is only noted, because the board can still be
// solved.
RecordReport CheckRecord(const LevelData& record, std::size_t index, Series series, std::string_view fileName,
                         const VerifyOptions& options) {
    RecordReport report;
    report.Index = static_cast<int>(index);
    report.Level = record.level;
    const std::string at = Where(fileName, record.level);
    report.Faults = ValidateLevel(record, fileName);
    if (!report.Faults.empty()) {
        report.Outcome = Rules::Verdict::Invalid;
        return report;
    }
    // Record 5 must be level 5 in the normal series and level 6 in the challenge series.
    const int expectedLevel =
        series == Series::Normal ? static_cast<int>(index) : static_cast<int>(index) + 1;
    if (record.level != expectedLevel) {
        report.Faults.push_back(at + "record " + std::to_string(index) + " should be level " +
                                std::to_string(expectedLevel));
    }
    auto puzzle = Rules::PuzzleFromLevel(record, RuleOf(series));
    if (!puzzle) {
        report.Faults.push_back(at + puzzle.Error());
        report.Outcome = Rules::Verdict::Invalid;
        return report;
    }
    const auto solved = Rules::Solve(puzzle.Value(), options.Limits);
    report.Outcome = solved.Outcome;
    report.SolutionLength = static_cast<int>(solved.Moves.size());
    report.States = solved.StatesExplored;
    if (solved.Outcome != Rules::Verdict::Solved) {
        report.Faults.push_back(at + "not solvable (" + Rules::VerdictName(solved.Outcome) + " after " +
                                std::to_string(solved.StatesExplored) + " states)");
        return report;
    }
    if (!options.Content) return report;

    CheckShape(record, puzzle.Value(), report.Faults, at);
    // The first four normal records are exempt from the one-move rule; CheckOpeningLevels even
    // requires level 1 to be won by a single move.
    const bool lesson = series == Series::Normal && index <= 3;
    if (!lesson && OneMoveWins(puzzle.Value())) report.Faults.push_back(at + "one move wins it");
    // Written as a negated comparison so that NaN is caught along with zero and negative times.
    if (series == Series::Challenge && !(record.time > 0.0f))
        report.Faults.push_back(at + "no time allowance");
    if (series == Series::Normal && record.modes.empty()) {
        const int bomb = ScheduledBombMoves(static_cast<int>(index));
        // The solution found above need not be the shortest, so the extra search runs only when it
        // is too long for the bomb. With a bomb of 20 and a solution of 23 moves, a shortest
        // length of 19 passes, while 21 or an unproven one is a fault.
        if (bomb > 0 && report.SolutionLength > bomb) {
            const int shortest = ShortestLength(puzzle.Value());
            if (shortest < 0 || shortest > bomb) {
                report.Faults.push_back(at + "its bombs go off after " + std::to_string(bomb) +
                                        " moves, before any known solution ends");
            }
        }
        // 142 is also where ScheduledBombMoves starts and where the first bomb level is expected,
        // so these have to change together.
        if (index >= 142 && Rules::ColourCount(puzzle.Value()) < 4) {
            report.Faults.push_back(at + "too few colours for the obstacles the schedule places");
        }
    }
    return report;
}

// Levels 0, 1, 2, 4 and 5 are tied to fixed moves or a fixed lesson, so their boards cannot be
// swapped freely. The branch numbers here are positions in the record's board. A level that is
// absent or cannot be built is skipped, since the record count and CheckRecord report those cases.
void CheckOpeningLevels(const MapData& data, std::string_view fileName, std::vector<std::string>& faults) {
    auto puzzleOf = [&](int level) -> std::optional<Puzzle> {
        if (static_cast<int>(data.maps.size()) <= level) return std::nullopt;
        auto p = Rules::PuzzleFromLevel(data.maps[static_cast<std::size_t>(level)], Rules::PlayRule::Normal);
        if (!p) return std::nullopt;
        return p.Value();
    };
    auto moveOne = [](Puzzle& p, int from, int to) {
        const Rules::PuzzleViews views(p);
        if (from >= static_cast<int>(p.Branches.size()) || to >= static_cast<int>(p.Branches.size()))
            return false;
        // The count has to be read before Step changes the board; a move that would carry several
        // cats is refused here even though it may be legal.
        if (Rules::MoveCount(views.Views()[static_cast<std::size_t>(from)],
                             views.Views()[static_cast<std::size_t>(to)]) != 1) {
            return false;
        }
        return Rules::Step(p, from, to).Legal;
    };
    if (auto p = puzzleOf(0)) {
        const std::string at = Where(fileName, 0);
        if (p->Branches.size() < 5) faults.push_back(at + "the story needs at least five branches");
        // One move can shorten the shortest solution by at most one. If it takes 9 moves before
        // the story and 7 after its two moves, both moves lie on a shortest solution.
        const int before = ShortestLength(*p);
        Puzzle after = *p;
        if (!moveOne(after, 3, 2) || !moveOne(after, 4, 1)) {
            faults.push_back(
                at + "the story's moves (one cat 3 -> 2, one cat 4 -> 1) are not legal single-cat moves");
        } else if (const int rest = ShortestLength(after); before < 0 || rest != before - 2) {
            faults.push_back(at + "the story's moves do not lead towards the solution");
        }
    }
    if (auto p = puzzleOf(1)) {
        if (!Rules::Step(*p, 0, 1).Won)
            faults.push_back(Where(fileName, 1) + "the guided move 0 -> 1 does not win it");
    }
    if (auto p = puzzleOf(2)) {
        const std::string at = Where(fileName, 2);
        // The floor of 3 tested below also keeps the -1 of a failed search from matching before -
        // 1, which is then at least 2.
        const int before = ShortestLength(*p);
        Puzzle after = *p;
        const auto out = Rules::Step(after, 0, 1);
        if (!out.Legal || out.Won) {
            faults.push_back(at + "the guided move 0 -> 1 must be legal and leave more to do");
        } else if (before < 3 || ShortestLength(after) != before - 1) {
            faults.push_back(at + "the guided move 0 -> 1 does not start a solution of a few moves");
        }
    }
    if (auto p = puzzleOf(4)) {
        Rules::MeasureOptions opts;
        opts.DeadEndStates = 50'000;
        const auto m = Rules::Measure(*p, opts);
        if (m.DeadFirstMoves < 1)
            faults.push_back(Where(fileName, 4) + "no first move is a dead end; undo has nothing to teach");
    }
    if (auto p = puzzleOf(5)) {
        if (!ExtraBranchHelps(*p))
            faults.push_back(Where(fileName, 5) + "the extra branch does not make it clearly easier");
    }
}

// Judges the ramp by colours, branches and capacities alone. The overload from Ramp.h, which takes
// the measured records as well, judges it by score; the argument lists decide which one a call
// reaches. Records that cannot be built are skipped here.
void CheckRamp(const MapData& data, std::string_view fileName, Series series,
               std::vector<std::string>& faults) {
    const std::string at = std::string(fileName) + ": ";
    int maxColours = 0;
    int maxBranches = 0;
    int capacity4 = 0;
    std::set<int> laterCapacities;
    std::vector<double> blockColours;
    double sum = 0;
    int inBlock = 0;
    const std::size_t block = series == Series::Normal ? 100 : 50;
    for (std::size_t i = 0; i < data.maps.size(); ++i) {
        const auto& record = data.maps[i];
        auto p = Rules::PuzzleFromLevel(record, RuleOf(series));
        if (!p) continue;
        const int colours = Rules::ColourCount(p.Value());
        maxColours = std::max(maxColours, colours);
        maxBranches = std::max(maxBranches, record.numberOfBranches());
        if (record.maxCatPerBranch() == 4) ++capacity4;
        if (i >= block) laterCapacities.insert(record.maxCatPerBranch());
        if (series == Series::Normal && i >= 1 && i <= 20 && (colours > 5 || record.numberOfBranches() > 7)) {
            faults.push_back(Where(fileName, record.level) + "too big for an early level");
        }
        sum += colours;
        // Only full blocks get a mean. With 1001 playable normal records there are ten blocks of
        // 100, and the last record enters no mean.
        if (++inBlock == static_cast<int>(block)) {
            blockColours.push_back(sum / inBlock);
            sum = 0;
            inBlock = 0;
        }
    }
    if (maxColours != 9) faults.push_back(at + "no level reaches nine colours");
    if (maxBranches < 12) faults.push_back(at + "no level reaches twelve or more branches");
    // Whole-number form of the 70% test: 1001 records need 10 * capacity4 to reach 7007, so 701
    // pass and 700 do not. Records that cannot be built still count in the total.
    if (capacity4 * 10 < static_cast<int>(data.maps.size()) * 7)
        faults.push_back(at + "fewer than 70% of levels have capacity 4");
    if (!laterCapacities.count(5) || !laterCapacities.count(6))
        faults.push_back(at + "no later levels of capacity 5 and 6");
    for (std::size_t b = 1; b < blockColours.size(); ++b) {
        // Half a colour of slack between neighbouring blocks: a mean of 6.2 may be followed by
        // 5.8, but 5.6 is a drop, as 6.1 is below 6.2.
        if (blockColours[b] + 0.5 < blockColours[b - 1]) {
            faults.push_back(at + "the colour count drops between levels " + std::to_string((b - 1) * block) +
                             " and " + std::to_string((b + 1) * block));
        }
    }
}

}  // namespace

// File faults come first, then each record's in file order, then the placements'. Ramp faults need
// no step of their own because VerifyMap has already copied them into FileFaults.
std::vector<std::string> VerifyReport::AllFaults() const {
    std::vector<std::string> all = FileFaults;
    for (const auto& r : Records) all.insert(all.end(), r.Faults.begin(), r.Faults.end());
    all.insert(all.end(), PlacementFaults.begin(), PlacementFaults.end());
    return all;
}

// Goes by the first record alone, using the numbering CheckRecord expects: level 1 means
// challenge, and anything else, an empty file included, means normal.
Series DetectSeries(const MapData& data) {
    return !data.maps.empty() && data.maps.front().level == 1 ? Series::Challenge : Series::Normal;
}

// Returns the tightest bomb count the record can meet at any level considered, or 0 if none of
// them has a bomb. Record 301 has none at its own level, but its replay at level 1002 gives 20.
int ScheduledBombMoves(int recordIndex) {
    int moves = 0;
    auto consider = [&](int level) {
        if (level < 142 || (level - 142) % 10 != 0) return;
        // In each cycle of 60 levels the first three bomb levels get 20 and the next three 25:
        // 142, 152 and 162 have 20, then 172, 182 and 192 have 25, and 202 is back to 20.
        const int start = ((level - 142) % 60) / 30 == 0 ? 20 : 25;
        moves = moves == 0 ? start : std::min(moves, start);
    };
    consider(recordIndex);
    // Levels above 1000 replay records 300..999 at level record + 701, + 1401, ...; the bomb count
    // pattern repeats every 60 levels and 700 is not a multiple of it, so both counts come round.
    if (recordIndex >= 300 && recordIndex <= 999) {
        // 700 is 40 more than a multiple of 60, so the place in the cycle returns after three
        // replays and six cover it fully.
        for (int k = 0; k < 6; ++k) consider(recordIndex + 701 + 700 * k);
    }
    return moves;
}

std::vector<std::string> CheckFileContent(const MapData& data, Series series, std::string_view fileName) {
    std::vector<std::string> faults;
    const std::string at = std::string(fileName) + ": ";
    const int needed = series == Series::Normal ? NORMAL_RECORDS : CHALLENGE_RECORDS;
    if (static_cast<int>(data.maps.size()) < needed) {
        faults.push_back(at + std::to_string(data.maps.size()) + " records, at least " +
                         std::to_string(needed) + " needed");
    }
    if (series == Series::Normal) {
        for (const auto& first : FIRST_MODES) {
            const int found = data.GetFirstLevelMode(first.Mode);
            if (found != first.Level) {
                faults.push_back(at + "the first " + first.Name + " level is " + std::to_string(found) +
                                 ", not " + std::to_string(first.Level));
            }
        }
        CheckOpeningLevels(data, fileName, faults);
    } else {
        std::size_t withModes = 0;
        std::set<int> modes;
        for (const auto& r : data.maps) {
            if (r.modes.empty()) continue;
            ++withModes;
            // Only a record's first mode is counted, so a mode that appears just as a second entry
            // still counts as absent.
            modes.insert(r.modes.front().modeIndex);
        }
        // Integer form of the one-in-ten test: 300 records need at least 30 with modes.
        if (withModes * 10 < data.maps.size())
            faults.push_back(at + "fewer than one record in ten has obstacles");
        if (modes.size() < 5) faults.push_back(at + "not every obstacle mode appears");
    }
    CheckRamp(data, fileName, series, faults);
    return faults;
}

// Record checks always run. Content turns on the file checks, and the measured ramp needs both
// Content and Ramp. Placements do not depend on Content: they need the normal series and a
// positive PlacementStarts.
VerifyReport VerifyMap(const MapData& data, Series series, std::string_view fileName,
                       const VerifyOptions& options) {
    VerifyReport report;
    if (data.maps.empty()) report.FileFaults.push_back(std::string(fileName) + ": the file holds no records");
    // Sized before the jobs start, because growing the vector while they write would move its
    // elements.
    report.Records.resize(data.maps.size());
    ParallelFor(
        data.maps.size(), options.Jobs, "verify",
        [&](std::size_t i) { report.Records[i] = CheckRecord(data.maps[i], i, series, fileName, options); },
        options.Progress);
    for (const auto& r : report.Records) {
        if (r.Outcome == Rules::Verdict::Solved) ++report.Solved;
    }
    if (options.Content && !data.maps.empty()) {
        auto more = CheckFileContent(data, series, fileName);
        report.FileFaults.insert(report.FileFaults.end(), more.begin(), more.end());
    }
    if (options.Content && options.Ramp && !data.maps.empty()) {
        // Indexed like data.maps, since CheckRamp pairs each measurement with the record at the
        // same position.
        std::vector<LevelDifficulty> measured(data.maps.size());
        ParallelFor(
            data.maps.size(), options.Jobs, "ramp",
            [&](std::size_t i) { measured[i] = MeasureDifficulty(data.maps[i], series); }, options.Progress);
        report.Ramp = CheckRamp(data, series, measured, fileName);
        report.FileFaults.insert(report.FileFaults.end(), report.Ramp->Faults.begin(),
                                 report.Ramp->Faults.end());
    }
    if (series == Series::Normal && options.PlacementStarts > 0) {
        std::vector<ScheduledLevel> levels = ScheduledLevels(data);
        if (!options.PlacementLevels.empty()) {
            // An empty PlacementLevels means no filter, so every scheduled level is kept.
            std::erase_if(levels, [&](const ScheduledLevel& l) {
                return std::find(options.PlacementLevels.begin(), options.PlacementLevels.end(), l.Level) ==
                       options.PlacementLevels.end();
            });
        }
        report.Placements.resize(levels.size());
        ParallelFor(
            levels.size(), options.Jobs, "placements",
            [&](std::size_t i) {
                report.Placements[i] =
                    CheckScheduledPlacement(data.maps[static_cast<std::size_t>(levels[i].Record)], levels[i],
                                            options.PlacementStarts, options.PlacementSeed);
            },
            options.Progress);
        // Merging after the parallel pass keeps the faults in level-list order, whatever order the
        // jobs finish in.
        for (const auto& p : report.Placements) {
            auto more = PlacementFaults(p, fileName);
            report.PlacementFaults.insert(report.PlacementFaults.end(), more.begin(), more.end());
        }
    }
    return report;
}

}  // namespace Velloran::LevelTool
