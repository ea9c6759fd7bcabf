/*
 * Plays a puzzle the given number of times with random legal moves and adds up the wins and the
 * mean share of cats cleared. Each run copies the caller's puzzle and draws from a stream picked
 * by the seed and the run number, so the length of one run never shifts the picks of another.
 */
#include "tools/levels/RandomPlayer.h"

#include "tools/levels/Rng.h"

namespace Velloran::LevelTool {
namespace {

// Cats that are done: gone from the board, or on a frozen (completed) branch in challenge play.
int CatsDone(const Rules::Puzzle& puzzle, int startCats) {
    int onBoard = 0;
    for (const auto& b : puzzle.Branches) {
        if (!b.Frozen) onBoard += static_cast<int>(b.Cats.size());
    }
    return startCats - onBoard;
}

}  // namespace

RandomPlay PlayAtRandom(const Rules::Puzzle& puzzle, int runs, std::uint64_t seed) {
    RandomPlay out;
    const int cats = puzzle.CatCount();
    double cleared = 0.0;
    for (int run = 0; run < runs; ++run) {
        Rng rng = Rng::For(seed, 0x7A9, static_cast<std::uint64_t>(run));
        Rules::Puzzle board = puzzle;
        bool won = false;
        for (int move = 0; move < RANDOM_PLAYER_MOVES; ++move) {
            const Rules::PuzzleViews views(board);
            const auto moves = Rules::LegalMoves(views.Views());
            if (moves.empty()) break;
            const auto& pick = moves[static_cast<std::size_t>(rng.Range(0, static_cast<int>(moves.size())))];
            const auto step = Rules::Step(board, pick.From, pick.To);
            if (step.Won) {
                won = true;
                break;
            }
            if (step.Lost) break;
            if (step.BranchesReleased == 0) {
                const Rules::PuzzleViews after(board);
                if (Rules::IsOutOfMoves(after.Views())) break;
            }
        }
        ++out.Runs;
        if (won) ++out.Wins;
        // A win counts as 1.0, and so does a board without cats, which avoids dividing by zero. A
        // run that ends with 5 of 20 cats still unfinished adds 15 / 20 = 0.75.
        cleared += won || cats == 0 ? 1.0 : static_cast<double>(CatsDone(board, cats)) / cats;
    }
    out.Cleared = runs > 0 ? cleared / runs : 0.0;
    return out;
}

}  // namespace Velloran::LevelTool
