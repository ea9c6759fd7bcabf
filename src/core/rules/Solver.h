#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/rules/Puzzle.h"

// Searches the canonical state space of a puzzle: positions that differ only in the order of the
// branches are one state (items and prisons travel in the branch's own description, so nothing is
// lost). The search plays moves with Step(), so it follows the game's rules exactly, items included.
namespace Velloran::Rules {

struct SolverLimits {
    // Give up (Verdict::Unknown) once this many distinct states have been stored.
    std::size_t MaxStates = 1'000'000;
    // First a breadth-first search for a shortest solution, up to this many states; past that a
    // best-first search finds any solution. 0 goes straight to the best-first search.
    std::size_t ShortestStates = 100'000;
};

enum class Verdict : int {
    Solved = 0,
    Unsolvable = 1,  // the whole reachable state space was searched
    Unknown = 2,     // the state limit was reached first
    Invalid = 3,     // the puzzle is outside what the solver handles (see Error)
};

struct SolveResult {
    Verdict Outcome = Verdict::Unknown;
    std::vector<Move> Moves;  // in the puzzle's own branch indices, with the number of cats moved
    bool Shortest = false;    // Moves is a shortest solution
    std::size_t StatesExplored = 0;
    std::string Error;
};

SolveResult Solve(const Puzzle& puzzle, const SolverLimits& limits = {});

// A short name for a verdict: "solved", "unsolvable", "unknown", "invalid".
const char* VerdictName(Verdict verdict);

}  // namespace Velloran::Rules
