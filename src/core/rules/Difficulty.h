#pragma once

#include <cstddef>

#include "core/rules/Solver.h"

// How hard a puzzle is, in measures the level generator steers by and the level tool reports.
namespace Velloran::Rules {

struct DifficultyMeasures {
    Verdict Outcome = Verdict::Unknown;
    // Moves of the solution found; shortest when the breadth-first search was cheap enough.
    int SolutionLength = 0;
    bool Shortest = false;
    // States the best-first search stores before it finds a solution: how much searching it takes.
    std::size_t StatesExplored = 0;
    // Distinct first moves, and how many of them lose the level or leave it unsolvable.
    int FirstMoves = 0;
    int DeadFirstMoves = 0;
    // Moves of the solution that leave part of a run behind (the run does not fit).
    int SplitMoves = 0;
    // One number from the above (see DifficultyScore).
    double Score = 0.0;
};

struct MeasureOptions {
    SolverLimits Limits;
    // State limit for proving a first move a dead end; a first move the search cannot decide within
    // it counts as alive. 0 skips the first-move analysis.
    std::size_t DeadEndStates = 20'000;
};

DifficultyMeasures Measure(const Puzzle& puzzle, const MeasureOptions& options = {});

// Score = solution length + 4 x log2(1 + states explored) + 20 x share of dead first moves
//         + 2 x split moves. Rises with every measure; about 10 for a first lesson, 60+ for the hardest.
double DifficultyScore(const DifficultyMeasures& m);

// Number of distinct cat colours on the board.
int ColourCount(const Puzzle& puzzle);

}  // namespace Velloran::Rules
