#pragma once

#include <string>

#include "engine/automation/Commands.h"

namespace Velloran {

// Registers both scenes with the world: "Preload" (0) builds the boot scene, "Game" (1) the board
// and its HUD. Load scene 0 to start the app.
void RegisterShellScenes();

// Builds the boot scene into the active scene (RegisterShellScenes uses it; tests call it).
void BuildBootScene();

// Registers the shell's skeletons (boot logo, paws, box, thanks, the challenge reward container) from "data/shell_skeletons".
// Returns the first fault, one line naming the file and the skeleton; empty when all were read.
std::string LoadShellSkeletons();

namespace Boot {
// Overrides the loading screen's minimum time (command line); negative values count as 0.
void SetMinLoadingTime(double seconds);
void ClearMinLoadingTime();
}  // namespace Boot

// The shell's part of the automation "state": the scene, the managed popup on screen (or null),
// the small popup on screen (or null), and the boot state while the boot scene runs.
engine::automation::Json ShellStateJson();

}  // namespace Velloran
