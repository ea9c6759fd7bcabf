#pragma once

#include <vector>

#include "common/Enums.h"

namespace Velloran::BoardMath {

// Distances from the screen centre of the slots of a branch with `capacity` slots on a screen of
// aspect ratio `aspect` (width / height), slot 0 (at the root) first. Capacity below 2 is treated
// as 2: the layout divides by capacity - 1 and the level files never use a single slot.
std::vector<float> SlotDistances(int capacity, float aspect);

// World y of branch `index` in a layout of `branchCount` branches (even indices on the left).
float BranchRowY(int index, int branchCount);

// y at which the add-branch booster spawns branch `newIndex` (the current branch count).
float AddedBranchY(int newIndex);

// Record of the normal level file that plays level `level`: levels above 1000 reuse 300..999.
int RecordIndexForLevel(int level);

struct ScheduledObstacle {
    GameMode Mode = GameMode::None;
    int ItemCount = 0;
    std::vector<int> BombCounts;  // starting move counts, Boom only
};
// Obstacles of level `level` when its record names none.
ScheduledObstacle ObstacleSchedule(int level);

// Level the "next level with items" jump lands on when no later record names obstacles.
int NextScheduledItemLevel(int currentLevel);

// Seconds a cat takes to jump from branch `fromIndex` to branch `toIndex`.
float JumpDuration(int fromIndex, int toIndex);

// Coins a release of `catCount` cats pays in challenge play: the nearest integer of 0.3 x count,
// an exact half going to the even neighbour.
int ChallengeReleaseCoins(int catCount);

// Cat scale for a level's branch capacity.
float CatScaleForCapacity(int capacity);

}  // namespace Velloran::BoardMath
