#pragma once

#include <string>
#include <vector>

#include "core/rules/Difficulty.h"
#include "data/LevelData.h"
#include "engine/io/Result.h"

namespace Velloran::LevelTool {

// A picture of a record's board as the game lays it out on a 9:16 screen: branches from both edges,
// cats as coloured discs with a mark per colour, locks, keys, bombs and prisons as simple shapes.
engine::Status RenderLevelPng(const LevelData& record, const std::string& path);

}  // namespace Velloran::LevelTool
