#pragma once

#include <cstddef>
#include <vector>

#include "core/rules/Puzzle.h"
#include "data/LevelData.h"
#include "engine/io/Result.h"

namespace Velloran::Rules {

// The board a record spawns, with the obstacles of its first `modes` entry, or of `obstacles` when
// given (positions drawn for a level without a fixed set). Bombs without counts start at 20, or at
// 25 and 30 when there are two, as the spawner does. Fails with the validation message for a record
// the game cannot play.
engine::Result<Puzzle> PuzzleFromLevel(const LevelData& level, PlayRule rule,
                                       const Mode* obstacles = nullptr);

// Hangs the obstacles of `mode` on `puzzle` the way the spawner wires them. False, with the puzzle
// unchanged, when a position names a missing branch or cat (a validated record never does).
bool AddObstacles(Puzzle& puzzle, const Mode& mode);

// Start counts of bombs when the record gives none: 20 for one bomb, 25 and 30 for two.
std::vector<int> DefaultBombCounts(std::size_t bombs);

}  // namespace Velloran::Rules
