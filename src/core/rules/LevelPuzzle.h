#pragma once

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

}  // namespace Velloran::Rules
