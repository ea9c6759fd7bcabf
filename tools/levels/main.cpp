// velloran-levels: generates, verifies, measures, draws and solves the game's level files.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/rules/Difficulty.h"
#include "core/rules/LevelPuzzle.h"
#include "data/LevelData.h"
#include "engine/io/AtomicFile.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Parallel.h"
#include "tools/levels/Ramp.h"
#include "tools/levels/Render.h"
#include "tools/levels/Verify.h"

namespace {

using namespace Velloran;
using namespace Velloran::LevelTool;

// Exit status of the tool: 0 means the command did its work and found nothing wrong, 1 that it ran
// but met faults, an unsolved record or a failed write. 2 means the input could not be used, 3
// that plot has no gnuplot to call. Scripts can tell these apart, so keep the values stable.
constexpr int EXIT_FAULTS = 1;
constexpr int EXIT_BAD_INPUT = 2;
constexpr int EXIT_NO_GNUPLOT = 3;

// A parsed level file together with its series. The two travel together because rules, record
// kinds and ramp checks all depend on the series.
struct Loaded {
    MapData Data;
    Series Kind = Series::Normal;
};

// Reads a level file and works out its series from the content, not from the path. On failure the
// error is already on stderr, so callers only return EXIT_BAD_INPUT.
std::optional<Loaded> Load(const std::string& path) {
    auto data = LoadMapData(path);
    if (!data) {
        std::fprintf(stderr, "error: %s\n", data.Error().c_str());
        return std::nullopt;
    }
    // The series given here is a placeholder. The data is moved first, so detection on the next
    // line has to read out.Data and not the moved-from result.
    Loaded out{std::move(data.Value()), Series::Normal};
    out.Kind = DetectSeries(out.Data);
    return out;
}

// Searches by the record's level member, not by its position: record 0 of the challenge file is
// level 1. If two records share a number the first one wins; null means no match. The pointer
// refers into data.maps, so the loaded file must stay alive and unchanged while it is used.
const LevelData* FindLevel(const MapData& data, int level) {
    for (const auto& r : data.maps) {
        if (r.level == level) return &r;
    }
    return nullptr;
}

// Measures the records in parallel and keeps file order: out[i] belongs to maps[i]. Stats and
// CheckRamp pair the two by index, so nothing may be filtered or sorted here.
std::vector<LevelDifficulty> MeasureAll(const Loaded& file, int jobs) {
    std::vector<LevelDifficulty> out(file.Data.maps.size());
    // The vector has its full size before the workers start and each call writes only its own
    // slot, so no lock is needed. Appending from the workers would break this.
    ParallelFor(out.size(), jobs, "measure",
                [&](std::size_t i) { out[i] = MeasureDifficulty(file.Data.maps[i], file.Kind); });
    return out;
}

// Writes both level files and keeps going after a failure, so one run reports the faults of both
// series. The exit status turns to EXIT_FAULTS if any record or write failed.
int Generate(std::uint64_t seed, const std::string& outDir, int normalCount, int challengeCount, int jobs) {
    std::error_code ec;
    // The error_code overload reports failure without throwing. A folder that already exists is
    // not an error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "error: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return EXIT_BAD_INPUT;
    }
    int failures = 0;
    auto run = [&](Series series, int count, const char* label, const char* fileName) {
        // The cast relies on count not being negative, which the range checks in main ensure.
        std::vector<GeneratedLevel> levels(static_cast<std::size_t>(count));
        // A record depends on the arguments series, index and seed; the number of jobs is not
        // passed to the generator.
        ParallelFor(levels.size(), jobs, label,
                    [&](std::size_t i) { levels[i] = GenerateLevel(series, static_cast<int>(i), seed); });
        MapData data;
        for (auto& g : levels) {
            if (!g.Error.empty()) {
                std::fprintf(stderr, "error: %s record %d: %s\n", label, static_cast<int>(&g - levels.data()),
                             g.Error.c_str());
                ++failures;
            }
            // A record with an error is still appended. Dropping it would shift the later records,
            // and the position in the file is the record index that other code works with.
            data.maps.push_back(std::move(g.Record));
        }
        const std::string path = (std::filesystem::path(outDir) / fileName).string();
        // A failed write ends only this series; the other one is still attempted.
        if (auto st = engine::WriteFileAtomic(path, WriteMapData(data)); !st) {
            std::fprintf(stderr, "error: %s\n", st.Error().c_str());
            ++failures;
            return;
        }
        std::printf("wrote %s (%d records)\n", path.c_str(), count);
    };
    run(Series::Normal, normalCount, "levels", "levels.json");
    run(Series::Challenge, challengeCount, "challenge", "challenge_levels.json");
    return failures == 0 ? 0 : EXIT_FAULTS;
}

// Prints the ramp summary shared by verify and stats: one line with the correlations, then one row
// per window of levels. Win rate and cleared share are stored as fractions and shown as
// percentages, so 0.25 prints as 25.0%.
void PrintRamp(const RampReport& ramp, const std::string& name) {
    std::printf(
        "%s: score by level, rank correlation %.3f (goal %.2f); with the random player's cleared share "
        "%.3f\n",
        name.c_str(), ramp.Correlation, MIN_RAMP_CORRELATION, ramp.RandomCorrelation);
    std::printf("%11s %5s %7s %9s %7s %9s %7s %8s %8s\n", "levels", "count", "median", "breathers", "median",
                "obstacles", "median", "rnd-win", "rnd-clr");
    for (const auto& w : ramp.Windows) {
        // The range is joined into one string first so that the column width applies to it as a
        // whole: 1 and 50 give "1-50", padded to 11 characters.
        const std::string range = std::to_string(w.First) + "-" + std::to_string(w.Last);
        std::printf("%11s %5d %7.1f %9d %7.1f %9d %7.1f %7.1f%% %7.1f%%\n", range.c_str(), w.Count, w.Median,
                    w.Breathers, w.BreatherMedian, w.Obstacles, w.ObstacleMedian, 100.0 * w.RandomWinRate,
                    100.0 * w.RandomCleared);
    }
}

// Runs VerifyMap with the command-line settings and prints faults, ramp, placement totals and a
// closing summary, all to stdout. Only the fault list decides the exit status; the totals are for
// information.
int Verify(const std::string& path, int jobs, bool content, std::size_t maxStates, int placementStarts) {
    auto file = Load(path);
    if (!file) return EXIT_BAD_INPUT;
    VerifyOptions options;
    options.Jobs = jobs;
    options.Progress = true;
    options.Content = content;
    // Only the state limit is replaced. The second limit keeps its default of 0, so verification
    // accepts any solution and spends nothing on finding a shortest one.
    options.Limits.MaxStates = maxStates;
    options.PlacementStarts = placementStarts;
    const auto name = std::filesystem::path(path).filename().string();
    const VerifyReport report = VerifyMap(file->Data, file->Kind, name, options);
    // AllFaults builds a new list on each call, so one copy serves the printout, the count and the
    // exit status.
    const auto faults = report.AllFaults();
    for (const auto& f : faults) std::printf("%s\n", f.c_str());
    if (report.Ramp) PrintRamp(*report.Ramp, name);
    if (!report.Placements.empty()) {
        // Totals over all obstacle sets. Most are sums, but firstLevels counts sets and most is a
        // maximum. Two sets with 3 and 0 unwinnable first draws give first = 3 and firstLevels =
        // 1.
        int starts = 0, first = 0, firstLevels = 0, redraws = 0, undecided = 0, most = 0, fewer = 0, bare = 0;
        for (const auto& p : report.Placements) {
            starts += p.Starts;
            first += p.FirstUnwinnable;
            firstLevels += p.FirstUnwinnable > 0 ? 1 : 0;
            redraws += p.Redraws;
            undecided += p.Undecided;
            most = std::max(most, p.MostDraws);
            fewer += p.Fewer;
            bare += p.Bare;
        }
        std::printf(
            "%s: %zu scheduled obstacle sets, %d seeded starts: the first draw could not be won in %d starts "
            "(%d sets); %d redraws, %d of them after an undecided check (at most %d draws a start); %d "
            "starts "
            "with fewer items, %d without\n",
            name.c_str(), report.Placements.size(), starts, first, firstLevels, redraws, undecided, most,
            fewer, bare);
    }
    std::printf("%s: %zu records (%s), %zu solvable, %zu faults\n", name.c_str(), file->Data.maps.size(),
                file->Kind == Series::Normal ? "normal" : "challenge", report.Solved, faults.size());
    return faults.empty() ? 0 : EXIT_FAULTS;
}

// Prints one row per record, as CSV or as an aligned table. Unsolved records are not an error
// here: they show in the verdict column and the status stays 0 once the file has loaded.
int Stats(const std::string& path, bool csv, int jobs) {
    auto file = Load(path);
    if (!file) return EXIT_BAD_INPUT;
    const auto measured = MeasureAll(*file, jobs);
    if (csv) {
        std::printf(
            "level,kind,branches,capacity,colours,cats,room,mode,verdict,length,shortest,states,first_moves,"
            "dead_first_moves,split_moves,random_wins,random_cleared,score\n");
    } else {
        std::printf("%6s %-9s %4s %3s %4s %4s %4s %-10s %4s %8s %5s %4s %5s %6s %6s %6s\n", "level", "kind",
                    "br", "cap", "col", "cats", "mode", "verdict", "len", "states", "first", "dead", "split",
                    "rwin%", "rclr%", "score");
    }
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const auto& r = file->Data.maps[i];
        const auto& d = measured[i];
        const auto& m = d.Measures;
        // Only the first mode of a record is shown; -1 stands for a record without modes.
        const int mode = r.modes.empty() ? -1 : r.modes.front().modeIndex;
        const char* kind = KindName(KindOf(file->Kind, static_cast<int>(i), r));
        // The table marks a length not known to be the shortest with a plus: 12 becomes "12+". CSV
        // keeps the length numeric and puts the flag in its own column.
        const std::string len = std::to_string(m.SolutionLength) + (m.Shortest ? "" : "+");
        if (csv) {
            // The order must match the header line above. Random results stay fractions here,
            // while the table multiplies them by 100, and the room value appears only in CSV.
            std::printf("%d,%s,%d,%d,%d,%d,%.2f,%d,%s,%d,%d,%zu,%d,%d,%d,%.3f,%.3f,%.1f\n", r.level, kind,
                        d.Branches, d.Capacity, d.Colours, d.Cats, d.Room, mode,
                        Rules::VerdictName(m.Outcome), m.SolutionLength, m.Shortest ? 1 : 0, m.StatesExplored,
                        m.FirstMoves, m.DeadFirstMoves, m.SplitMoves, d.Random.WinRate(), d.Random.Cleared,
                        d.Score);
        } else {
            std::printf("%6d %-9s %4d %3d %4d %4d %4d %-10s %4s %8zu %5d %4d %5d %6.1f %6.1f %6.1f\n",
                        r.level, kind, d.Branches, d.Capacity, d.Colours, d.Cats, mode,
                        Rules::VerdictName(m.Outcome), len.c_str(), m.StatesExplored, m.FirstMoves,
                        m.DeadFirstMoves, m.SplitMoves, 100.0 * d.Random.WinRate(), 100.0 * d.Random.Cleared,
                        d.Score);
        }
    }
    // The ramp summary is left out of CSV output so that it stays a single table a parser can
    // read.
    if (!csv) {
        std::printf("\n");
        PrintRamp(
            CheckRamp(file->Data, file->Kind, measured, std::filesystem::path(path).filename().string()),
            std::filesystem::path(path).filename().string());
    }
    return 0;
}

// A missing level counts as bad input, while a failed drawing returns EXIT_FAULTS.
int Render(const std::string& path, int level, const std::string& out) {
    auto file = Load(path);
    if (!file) return EXIT_BAD_INPUT;
    const LevelData* record = FindLevel(file->Data, level);
    if (!record) {
        std::fprintf(stderr, "error: %s has no level %d\n", path.c_str(), level);
        return EXIT_BAD_INPUT;
    }
    if (auto st = RenderLevelPng(*record, out); !st) {
        std::fprintf(stderr, "error: %s\n", st.Error().c_str());
        return EXIT_FAULTS;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

int Plot(const std::string& path, const std::string& out, int jobs) {
    // Checked before loading and measuring, so a missing gnuplot is reported at once and not after
    // the slow part.
    if (!ProgramOnPath("gnuplot")) {
        std::fprintf(stderr, "error: %s\n", MissingProgramError("gnuplot").c_str());
        return EXIT_NO_GNUPLOT;
    }
    auto file = Load(path);
    if (!file) return EXIT_BAD_INPUT;
    const auto measured = MeasureAll(*file, jobs);
    const auto name = std::filesystem::path(path).filename().string();
    // The chart takes the measures and the ramp report made from them, so both must come from the
    // same file and series.
    const auto ramp = CheckRamp(file->Data, file->Kind, measured, name);
    if (auto st = DrawChartPng(DifficultyChart(file->Data, file->Kind, measured, ramp, name), out); !st) {
        std::fprintf(stderr, "error: %s\n", st.Error().c_str());
        return EXIT_FAULTS;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

// Solves one record under the rule of its series and prints the moves. Any verdict other than
// Solved, including running out of states, returns EXIT_FAULTS.
int Solve(const std::string& path, int level, std::size_t maxStates, std::size_t shortestStates) {
    auto file = Load(path);
    if (!file) return EXIT_BAD_INPUT;
    const LevelData* record = FindLevel(file->Data, level);
    if (!record) {
        std::fprintf(stderr, "error: %s has no level %d\n", path.c_str(), level);
        return EXIT_BAD_INPUT;
    }
    // A record that cannot be turned into a puzzle is bad input and never reaches the solver.
    auto puzzle = Rules::PuzzleFromLevel(*record, RuleOf(file->Kind));
    if (!puzzle) {
        std::fprintf(stderr, "error: %s\n", puzzle.Error().c_str());
        return EXIT_BAD_INPUT;
    }
    // The limits are given by position: total states first, then the breadth-first budget. Both
    // are plain counts, so swapping them would still compile.
    const auto result = Rules::Solve(puzzle.Value(), {maxStates, shortestStates});
    std::printf("level %d: %s after %zu states\n", level, Rules::VerdictName(result.Outcome),
                result.StatesExplored);
    if (result.Outcome == Rules::Verdict::Invalid) std::printf("  %s\n", result.Error.c_str());
    if (result.Outcome == Rules::Verdict::Solved) {
        std::printf("%zu moves%s:\n", result.Moves.size(), result.Shortest ? " (shortest)" : "");
        // Moves are numbered from 1 for the reader; the branch numbers are printed just as the
        // solver returns them.
        for (std::size_t i = 0; i < result.Moves.size(); ++i) {
            const auto& m = result.Moves[i];
            std::printf("%4zu. branch %d -> branch %d (%d cat%s)\n", i + 1, m.From, m.To, m.Count,
                        m.Count == 1 ? "" : "s");
        }
    }
    return result.Outcome == Rules::Verdict::Solved ? 0 : EXIT_FAULTS;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates, verifies, measures, draws and solves Velloran level files."};
    // Exactly one subcommand must be given, which is what lets the chain of tests at the end pick
    // a single command.
    app.require_subcommand(1);
    // CLI11 writes parsed values straight into these locals, so they must live until the parse is
    // done. Several are bound to more than one subcommand, and their initial values are the
    // defaults.
    int jobs = 0;

    auto* gen = app.add_subcommand("generate", "generate levels.json and challenge_levels.json");
    std::uint64_t seed = DEFAULT_SEED;
    // A relative default, so it resolves against the folder the tool is started from.
    std::string outDir = "assets/data";
    // The normal series starts at level 0, so 1001 records run up to level 1000 when the numbers
    // follow on without gaps.
    int normalCount = 1001;
    int challengeCount = 300;
    gen->add_option("--seed", seed, "generator seed")->capture_default_str();
    gen->add_option("--out-dir", outDir, "folder for the two files")->capture_default_str();
    gen->add_option("--normal-count", normalCount, "normal records")
        ->check(CLI::Range(6, 5000))
        ->capture_default_str();
    gen->add_option("--challenge-count", challengeCount, "challenge records")
        ->check(CLI::Range(1, 5000))
        ->capture_default_str();
    gen->add_option("--jobs,-j", jobs, "worker threads (0: one per core)")->check(CLI::NonNegativeNumber);

    std::string file;
    // The flag is negative while Verify expects the positive setting, so it is inverted at the
    // call.
    bool noContent = false;
    // Shared by verify and solve, so changing this default changes both.
    std::size_t maxStates = 300'000;
    auto* verify =
        app.add_subcommand("verify", "check every record is playable and solvable, and the content rules");
    verify->add_option("FILE", file, "level file")->required();
    verify->add_flag("--no-content", noContent, "only check that records are playable and solvable");
    verify->add_option("--max-states", maxStates, "solver state limit per record")
        ->check(CLI::PositiveNumber);
    verify->add_option("--jobs,-j", jobs, "worker threads (0: one per core)")->check(CLI::NonNegativeNumber);
    int placementStarts = 200;
    verify
        ->add_option("--placements", placementStarts,
                     "seeded starts of each level with scheduled obstacles (normal file; 0: none)")
        ->check(CLI::Range(0, 100'000))
        ->capture_default_str();

    bool csv = false;
    auto* stats = app.add_subcommand("stats", "difficulty measures of every record");
    stats->add_option("FILE", file, "level file")->required();
    stats->add_flag("--csv", csv, "comma-separated output");
    stats->add_option("--jobs,-j", jobs, "worker threads (0: one per core)")->check(CLI::NonNegativeNumber);

    int level = 0;
    std::string out;
    auto* render = app.add_subcommand("render", "draw one record as a PNG");
    render->add_option("FILE", file, "level file")->required();
    render->add_option("--level", level, "level number (the record's level member)")->required();
    render->add_option("--out", out, "PNG to write")->required();

    auto* plot = app.add_subcommand("plot", "draw the difficulty curve of a file as a PNG");
    plot->add_option("FILE", file, "level file")->required();
    plot->add_option("--out", out, "PNG to write")->required();
    plot->add_option("--jobs,-j", jobs, "worker threads (0: one per core)")->check(CLI::NonNegativeNumber);

    // Unlike verify, solve looks for a shortest solution by default. The option has no positive
    // check, so 0 is accepted.
    std::size_t shortestStates = 200'000;
    auto* solve = app.add_subcommand("solve", "solve one record and print the moves");
    solve->add_option("FILE", file, "level file")->required();
    solve->add_option("--level", level, "level number (the record's level member)")->required();
    solve->add_option("--max-states", maxStates, "give up after this many states")
        ->check(CLI::PositiveNumber);
    solve->add_option("--shortest-states", shortestStates, "breadth-first budget for a shortest solution");

    // On a parse error or a help request this macro prints the message and returns from main with
    // CLI11's own status, so no command runs with unchecked values.
    CLI11_PARSE(app, argc, argv);
    // A subcommand converts to true when it was named on the command line.
    if (*gen) return Generate(seed, outDir, normalCount, challengeCount, jobs);
    if (*verify) return Verify(file, jobs, !noContent, maxStates, placementStarts);
    if (*stats) return Stats(file, csv, jobs);
    if (*render) return Render(file, level, out);
    if (*plot) return Plot(file, out, jobs);
    if (*solve) return Solve(file, level, maxStates, shortestStates);
    return EXIT_BAD_INPUT;
}
