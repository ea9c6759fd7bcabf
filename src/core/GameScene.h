#pragma once

#include <string>

#include "engine/io/Result.h"

namespace Velloran {

// Reads and checks the two level files the game scene plays. On failure nothing changes and the
// error is one line naming the file, the record's `level` and the fault. An empty path leaves that
// list to the data manager.
engine::Status SetLevelFiles(const std::string& normalPath, const std::string& challengePath);

// Registers the board's templates (branch, cats of every colour, coin, move controller).
void RegisterBoardTemplates();

// Builds the game scene: camera, background, the pools, the popup manager and the level flow,
// which builds the player's current level when it starts.
void BuildGameScene();

// The game scene is active and its level flow has built a board: the first frame a player can play.
bool LevelOnScreen();

}  // namespace Velloran
