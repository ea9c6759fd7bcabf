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

struct PlotPoint {
    int Level = 0;
    double Score = 0;
    int Colours = 0;
    int Capacity = 4;
};

// The difficulty curve of a file: one dot per level (score up, level across), coloured by its
// colour count, with a faint line every 100 levels.
engine::Status RenderPlotPng(const std::vector<PlotPoint>& points, const std::string& path);

}  // namespace Velloran::LevelTool
