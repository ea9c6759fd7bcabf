/*
 * Turns a level record into a puzzle. The record is validated, its slots become rows of colours,
 * one mode's obstacles are written onto cats and branches, and the result must pass the solver's
 * limits. Locks and keys are tied together by a shared tag, the index of the lock in the mode's
 * items. A step that fails ends the build with a message.
 */
#include "core/rules/LevelPuzzle.h"

#include <optional>

#include "common/Enums.h"

namespace Velloran::Rules {
namespace {

// The branch index is tested first, because the last test uses it to look up the branch.
bool Names(const Puzzle& puzzle, const ItemPos& p) {
    return p.branchIndex >= 0 && p.branchIndex < static_cast<int>(puzzle.Branches.size()) &&
           p.birdIndex >= 0 &&
           p.birdIndex <
               static_cast<int>(puzzle.Branches[static_cast<std::size_t>(p.branchIndex)].Cats.size());
}

bool NamesBranch(const Puzzle& puzzle, const ItemPos& p) {
    return p.branchIndex >= 0 && p.branchIndex < static_cast<int>(puzzle.Branches.size());
}

}  // namespace

std::vector<int> DefaultBombCounts(std::size_t bombs) {
    // Zero bombs also get the single count; the caller reads only as many counts as it has bombs.
    if (bombs <= 1) return {20};
    return {25, 30};
}

bool AddObstacles(Puzzle& puzzle, const Mode& mode) {
    // Work goes on in a copy, so a bad position found halfway leaves the caller's puzzle as it
    // was.
    Puzzle out = puzzle;
    // Does no range check of its own; each position must pass Names first.
    auto cat = [&](const ItemPos& p) -> PuzzleCat& {
        return out.Branches[static_cast<std::size_t>(p.branchIndex)]
            .Cats[static_cast<std::size_t>(p.birdIndex)];
    };
    switch (static_cast<GameMode>(mode.modeIndex)) {
        case GameMode::None:
            return true;
        case GameMode::Boom: {
            std::vector<int> counts = mode.modeCounts;
            if (counts.empty()) counts = DefaultBombCounts(mode.keys.size());
            // Spare counts are ignored, but each bomb needs one.
            if (counts.size() < mode.keys.size()) return false;
            for (std::size_t i = 0; i < mode.keys.size(); ++i) {
                if (!Names(out, mode.keys[i])) return false;
                PuzzleCat& c = cat(mode.keys[i]);
                c.Role = ItemRole::Bomb;
                c.Tag = counts[i];
            }
            break;
        }
        case GameMode::Prison:
            // Each prison takes two keys in a row: prison 1 uses keys 2 and 3, and all three carry
            // group 1.
            if (mode.keys.size() < 2 * mode.items.size()) return false;
            for (std::size_t i = 0; i < mode.items.size(); ++i) {
                if (!NamesBranch(out, mode.items[i])) return false;
                out.Branches[static_cast<std::size_t>(mode.items[i].branchIndex)].PrisonGroup =
                    static_cast<int>(i);
                for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
                    if (!Names(out, mode.keys[k])) return false;
                    PuzzleCat& c = cat(mode.keys[k]);
                    c.Role = ItemRole::Key;
                    c.Tag = static_cast<int>(i);
                }
            }
            break;
        // Every other mode pairs item i with key i, both tagged i. Keys beyond the number of items
        // are ignored.
        default:
            if (mode.keys.size() < mode.items.size()) return false;
            for (std::size_t i = 0; i < mode.items.size(); ++i) {
                if (!Names(out, mode.items[i]) || !Names(out, mode.keys[i])) return false;
                PuzzleCat& lock = cat(mode.items[i]);
                lock.Role = ItemRole::Lock;
                lock.Tag = static_cast<int>(i);
                PuzzleCat& key = cat(mode.keys[i]);
                key.Role = ItemRole::Key;
                key.Tag = static_cast<int>(i);
            }
            break;
    }
    puzzle = std::move(out);
    return true;
}

engine::Result<Puzzle> PuzzleFromLevel(const LevelData& level, PlayRule rule, const Mode* obstacles) {
    // A copy of the record only when other obstacles stand in for its own.
    std::optional<LevelData> replaced;
    if (obstacles) {
        replaced = level;
        replaced->modes = {*obstacles};
    }
    // Validation must see the obstacles that will be placed, so it runs on the copy when there is
    // one. The colours below can come from the original, since only the modes differ.
    const LevelData& checked = replaced ? *replaced : level;
    if (auto errors = ValidateLevel(checked, "level"); !errors.empty()) {
        return engine::Result<Puzzle>::Failure(errors.front());
    }
    std::vector<std::vector<int>> colours;
    colours.reserve(level.branches.size());
    for (const auto& b : level.branches) colours.push_back(CatsFromSlots(b.branch));
    Puzzle puzzle = PuzzleFromColours(colours, level.maxCatPerBranch(), rule);
    if (!checked.modes.empty() && !AddObstacles(puzzle, checked.modes.front())) {
        return engine::Result<Puzzle>::Failure("level " + std::to_string(level.level) +
                                               ": the obstacles name a missing branch or cat");
    }
    // Obstacles are placed without checking group numbers or the count of distinct items, so the
    // solver's limits are tested on the finished puzzle.
    if (std::string error = CheckPuzzle(puzzle); !error.empty()) {
        return engine::Result<Puzzle>::Failure("level " + std::to_string(level.level) + ": " + error);
    }
    return puzzle;
}

}  // namespace Velloran::Rules
