#pragma once

#include <string>
#include <vector>

#include "core/rules/Rules.h"

// A board snapshot for the solver and the autoplayer: colours, lock flags and items per branch, and
// the play rule. Build one from a level record (LevelPuzzle.h) or from the live board.
namespace Velloran::Rules {

// What a cat carries. A cat carries at most one item.
enum class ItemRole : int {
    None = 0,
    Lock = 1,  // cage, ice or sleep: the cat is locked until every key of its group has been used
    Key = 2,   // key, hammer or alarm clock: used when the cat's branch is released
    Bomb = 3,  // counts down on every move; the level is lost when it reaches 0 on the board
};

struct PuzzleCat {
    int Colour = EMPTY;
    ItemRole Role = ItemRole::None;
    // Lock and Key: the lock group (a cage/ice/sleep pair, or one prison and its two keys).
    // Bomb: the moves it has left.
    int Tag = 0;

    friend bool operator==(const PuzzleCat&, const PuzzleCat&) = default;
};

struct PuzzleBranch {
    std::vector<PuzzleCat> Cats;  // inner cat first
    int PrisonGroup = -1;         // a prison of this lock group holds the branch; -1 for none
    bool Frozen = false;          // challenge play: completed, its cats wait for the whole board

    friend bool operator==(const PuzzleBranch&, const PuzzleBranch&) = default;
};

enum class PlayRule : int {
    // A completed branch is released at once and becomes an empty, usable branch.
    Normal = 0,
    // A completed branch stays, frozen, until every branch with cats is complete.
    Challenge = 1,
};

struct Puzzle {
    int Capacity = 4;
    PlayRule Rule = PlayRule::Normal;
    std::vector<PuzzleBranch> Branches;

    // Counts of cats and colours on the board (frozen branches included).
    int CatCount() const;
    bool HasBombs() const;
    bool HasLocks() const;
    friend bool operator==(const Puzzle&, const Puzzle&) = default;
};

// Plain colours of every branch, inner cat first (frozen branches included).
std::vector<std::vector<int>> BoardColours(const Puzzle& puzzle);
// The board of those colours, without items.
Puzzle PuzzleFromColours(const std::vector<std::vector<int>>& colours, int capacity,
                         PlayRule rule = PlayRule::Normal);

// Rule views of a puzzle's branches. The views point into this object; keep it alive while using them.
class PuzzleViews {
public:
    explicit PuzzleViews(const Puzzle& puzzle);
    std::span<const BranchView> Views() const { return _views; }

private:
    std::vector<std::vector<int>> _colours;
    std::vector<BranchView> _views;
};

// What one move did to the board.
struct StepOutcome {
    bool Legal = false;
    Move Made;                 // with the number of cats that moved
    int BranchesReleased = 0;  // released (normal) or marked (challenge), lock waits included
    bool Lost = false;         // a bomb reached 0
    bool Won = false;          // every cat has left (normal) / every branch with cats is complete (challenge)
};

// Plays one tap pair from `from` onto `to` the way the game resolves it:
//  1. as many cats of the movable run as fit move, with the items they carry;
//  2. if the target is now completed it is released (normal) or frozen (challenge): the keys of its
//     cats are used and its bombs are defused;
//  3. every bomb still on the board counts down one; one that reaches 0 loses the level;
//  4. a lock group whose keys have all been used opens; a full one-colour branch that was waiting for
//     such a lock is released or frozen in turn, which may use more keys, and so on. A prison that
//     opens on a full one-colour branch does not release it (nothing lands there to complete it).
// Bomb counts are kept on the cats (Tag). Lock waits are resolved after the bomb count, since the key
// flight and the lock's opening take longer than a bomb's fuse; this errs on the safe side.
StepOutcome Step(Puzzle& puzzle, int from, int to);

// Every cat has left, or in challenge play every branch holding cats is frozen.
bool IsWon(const Puzzle& puzzle);

// Checks what the solver needs: capacity 2..8, at most 20 branches, colours 0..8, at most 15
// distinct items, branches no fuller than their capacity. Empty string when usable.
std::string CheckPuzzle(const Puzzle& puzzle);

}  // namespace Velloran::Rules
