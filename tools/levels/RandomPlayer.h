#pragma once

#include <cstdint>

#include "core/rules/Puzzle.h"

namespace Velloran::LevelTool {

// A player who taps at random: every run picks one of the legal moves with equal chance until the
// level is won, lost to a bomb, stuck (the game's out-of-moves test), or the player gives up.
// It knows nothing a real player learns, so how often it still wins tells how forgiving a board
// is: an easy board is won by luck, a hard one almost never.
struct RandomPlay {
    int Runs = 0;
    int Wins = 0;
    // Mean share of the cats that left (normal play) or stand on completed branches (challenge
    // play) when a run ended: smoother than the wins on boards that luck alone never clears.
    double Cleared = 0.0;

    double WinRate() const { return Runs > 0 ? static_cast<double>(Wins) / Runs : 0.0; }
};

// Runs at or below this many moves each; a random tapper on a big board would wander for ever.
inline constexpr int RANDOM_PLAYER_MOVES = 200;
inline constexpr int RANDOM_PLAYER_RUNS = 64;

// `runs` seeded runs: the same puzzle and seed give the same result.
RandomPlay PlayAtRandom(const Rules::Puzzle& puzzle, int runs, std::uint64_t seed);

}  // namespace Velloran::LevelTool
