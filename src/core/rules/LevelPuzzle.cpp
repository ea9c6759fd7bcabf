#include "core/rules/LevelPuzzle.h"

#include <span>

namespace Velloran::Rules {

engine::Result<Puzzle> PuzzleFromLevel(const LevelData& level, PlayRule rule, const Mode* obstacles) {
    LevelData checked = level;
    if (obstacles) checked.modes = {*obstacles};
    if (auto errors = ValidateLevel(checked, "level"); !errors.empty()) {
        return engine::Result<Puzzle>::Failure(errors.front());
    }
    Puzzle puzzle;
    puzzle.Capacity = level.maxCatPerBranch();
    puzzle.Rule = rule;
    for (const auto& b : level.branches) {
        PuzzleBranch branch;
        for (int c : CatsFromSlots(b.branch)) branch.Cats.push_back({c});
        puzzle.Branches.push_back(std::move(branch));
    }
    if (checked.modes.empty()) return puzzle;
    const Mode& mode = checked.modes.front();
    auto cat = [&](const ItemPos& p) -> PuzzleCat& {
        return puzzle.Branches[static_cast<std::size_t>(p.branchIndex)]
            .Cats[static_cast<std::size_t>(p.birdIndex)];
    };
    switch (mode.modeIndex) {
        case 0: {
            std::vector<int> counts = mode.modeCounts;
            if (counts.empty())
                counts = mode.keys.size() <= 1 ? std::vector<int>{20} : std::vector<int>{25, 30};
            for (std::size_t i = 0; i < mode.keys.size(); ++i) {
                PuzzleCat& c = cat(mode.keys[i]);
                c.Role = ItemRole::Bomb;
                c.Tag = counts[i];
            }
            break;
        }
        case 2:
            for (std::size_t i = 0; i < mode.items.size(); ++i) {
                puzzle.Branches[static_cast<std::size_t>(mode.items[i].branchIndex)].PrisonGroup =
                    static_cast<int>(i);
                for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
                    PuzzleCat& c = cat(mode.keys[k]);
                    c.Role = ItemRole::Key;
                    c.Tag = static_cast<int>(i);
                }
            }
            break;
        default:
            for (std::size_t i = 0; i < mode.items.size(); ++i) {
                PuzzleCat& lock = cat(mode.items[i]);
                lock.Role = ItemRole::Lock;
                lock.Tag = static_cast<int>(i);
                PuzzleCat& key = cat(mode.keys[i]);
                key.Role = ItemRole::Key;
                key.Tag = static_cast<int>(i);
            }
            break;
    }
    if (std::string error = CheckPuzzle(puzzle); !error.empty()) {
        return engine::Result<Puzzle>::Failure("level " + std::to_string(level.level) + ": " + error);
    }
    return puzzle;
}

}  // namespace Velloran::Rules
