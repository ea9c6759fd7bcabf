/*
 * Measures a puzzle by solving it, replaying the solution to count split moves, and probing the
 * distinct first moves for dead ends. Measure gathers these numbers and DifficultyScore folds them
 * into one. Without a solution only the verdict is filled in and the rest stays at its defaults.
 */
#include "core/rules/Difficulty.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Velloran::Rules {
namespace {

// The position with branch order ignored, so moves that differ only by which of two like branches
// they use count once.
std::string CanonicalText(const Puzzle& puzzle) {
    std::vector<std::string> rows;
    for (const auto& b : puzzle.Branches) {
        // A free branch with one plain cat of colour 3 reads "-1:3/0/0,". A frozen branch gives
        // its mark but not its cats.
        std::string row = std::to_string(b.PrisonGroup) + (b.Frozen ? "F" : "") + ":";
        if (!b.Frozen) {
            for (const auto& c : b.Cats) {
                row += std::to_string(c.Colour) + "/" + std::to_string(static_cast<int>(c.Role)) + "/" +
                       std::to_string(c.Tag) + ",";
            }
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows) out += r + "|";
    return out;
}

}  // namespace

DifficultyMeasures Measure(const Puzzle& puzzle, const MeasureOptions& options) {
    DifficultyMeasures m;
    const SolveResult solved = Solve(puzzle, options.Limits);
    m.Outcome = solved.Outcome;
    if (solved.Outcome != Verdict::Solved) return m;
    m.SolutionLength = static_cast<int>(solved.Moves.size());
    m.Shortest = solved.Shortest;

    // With ShortestStates at 0, the state count reflects the best-first search instead of the
    // search for a shortest solution.
    SolverLimits search = options.Limits;
    search.ShortestStates = 0;
    const SolveResult any = Solve(puzzle, search);
    m.StatesExplored = any.StatesExplored;

    Puzzle replay = puzzle;
    for (const Move& move : solved.Moves) {
        // The views are rebuilt for each move, and the split test comes before Step, which changes
        // the board they describe.
        const PuzzleViews views(replay);
        if (IsSplitMove(views.Views()[static_cast<std::size_t>(move.From)],
                        views.Views()[static_cast<std::size_t>(move.To)])) {
            ++m.SplitMoves;
        }
        Step(replay, move.From, move.To);
    }

    if (options.DeadEndStates > 0) {
        const PuzzleViews views(puzzle);
        SolverLimits probe;
        probe.MaxStates = options.DeadEndStates;
        probe.ShortestStates = 0;
        std::set<std::string> seen;
        for (const Move& move : LegalMoves(views.Views())) {
            Puzzle child = puzzle;
            const StepOutcome out = Step(child, move.From, move.To);
            // Two moves that lead to the same canonical board count as one first move and are
            // solved once.
            if (!seen.insert(CanonicalText(child)).second) continue;
            ++m.FirstMoves;
            if (out.Won) continue;
            if (out.Lost || Solve(child, probe).Outcome == Verdict::Unsolvable) ++m.DeadFirstMoves;
        }
    }
    m.Score = DifficultyScore(m);
    return m;
}

double DifficultyScore(const DifficultyMeasures& m) {
    // Without first moves the share is 0, which avoids a division by zero. Example: 10 moves, 15
    // states, 1 dead of 4 and 1 split give 10 + 16 + 5 + 2 = 33.
    const double dead = m.FirstMoves > 0 ? static_cast<double>(m.DeadFirstMoves) / m.FirstMoves : 0.0;
    return m.SolutionLength + 4.0 * std::log2(1.0 + static_cast<double>(m.StatesExplored)) + 20.0 * dead +
           2.0 * m.SplitMoves;
}

int ColourCount(const Puzzle& puzzle) {
    std::set<int> colours;
    for (const auto& b : puzzle.Branches) {
        for (const auto& c : b.Cats) colours.insert(c.Colour);
    }
    return static_cast<int>(colours.size());
}

}  // namespace Velloran::Rules
