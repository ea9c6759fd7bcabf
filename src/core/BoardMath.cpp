/*
 * Stateless arithmetic behind the board: where slots and branches sit, which record and obstacles
 * a level gets, and how long jumps take. Results depend on the arguments and GameDefine alone.
 * Branch indices alternate sides, even on the left, so index / 2 is the row.
 */
#include "core/BoardMath.h"

#include <algorithm>
#include <cmath>

#include "common/GameDefine.h"

namespace Velloran::BoardMath {

std::vector<float> SlotDistances(int capacity, float aspect) {
    int n = std::max(capacity, 2);
    // Past 0.5625 a wider screen spreads the slots no further; there four slots span 2.592 +
    // 0.1125 * 9, about 3.6 units.
    float a = std::min(aspect, 0.5625f);
    float span = (a - GameDefine::SMALLEST_RES_RATIO) * GameDefine::BRANCH_SPAWN_OFFSET_WIDTH_RATIO +
                 GameDefine::BRANCH_SPAWN_SPACE + 0.15f * static_cast<float>(n - 4);
    float step = span / static_cast<float>(n - 1);
    float tip = GameDefine::BRANCH_SPAWN_OFFSET - 0.075f * static_cast<float>(n - 4);
    std::vector<float> out(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
    for (int i = 0; i < capacity; ++i)
        out[static_cast<std::size_t>(i)] = tip + step * static_cast<float>(n - 1 - i);
    return out;
}

float BranchRowY(int index, int branchCount) {
    int left = (branchCount + 1) / 2;
    int right = branchCount / 2;
    int rows = (index % 2 == 0) ? left : right;
    // Centres each side on 0.2. With 5 branches the left rows are at 2.2, 0.2 and -1.8, the right
    // ones at 1.2 and -0.8.
    return GameDefine::BRANCH_SPAWN_Y -
           GameDefine::BRANCH_SPAWN_HEIGHT_OFFSET *
               (static_cast<float>(index / 2) - static_cast<float>(rows - 1) / 2.0f);
}

float AddedBranchY(int newIndex) {
    int n = newIndex;
    int onSide = (n % 2 == 0) ? (n + 2) / 2 : (n + 1) / 2;
    // Equals BranchRowY(n, n + 1): branch 5 is third on its side and lands at -1.8.
    return 1.2f - static_cast<float>(onSide);
}

int RecordIndexForLevel(int level) {
    if (level <= 1000) return level;
    // Level 1001 maps to 300, 1700 to 999, and 1701 to 300 again.
    return (level - 301) % 700 + 300;
}

// The cases cannot overlap: Boom needs a level ending in 2, Cage in 7, and the others in 4, with
// remainders 4, 14 and 24 modulo 30.
ScheduledObstacle ObstacleSchedule(int L) {
    ScheduledObstacle s;
    if (L >= 142 && (L - 142) % 10 == 0) {
        s.Mode = GameMode::Boom;
        s.ItemCount = ((L - 142) % 60) / 30 + 1;
        s.BombCounts = s.ItemCount == 2 ? std::vector<int>{25, 30} : std::vector<int>{20};
    } else if (L >= 207 && (L - 207) % 10 == 0) {
        s.Mode = GameMode::Cage;
        s.ItemCount = ((L - 207) % 60) / 30 + 1;
    } else if (L >= 154 && (L - 154) % 30 == 0) {
        s.Mode = GameMode::Clock;
        s.ItemCount = ((L - 154) % 180) / 90 + 1;
    } else if (L >= 164 && (L - 164) % 30 == 0) {
        s.Mode = GameMode::Ice;
        s.ItemCount = ((L - 164) % 180) / 90 + 1;
    } else if (L >= 174 && (L - 174) % 30 == 0) {
        s.Mode = GameMode::Prison;
        s.ItemCount = 2;
    }
    return s;
}

int NextScheduledItemLevel(int c) {
    int base = 10 * (c / 10);
    int r = c % 10;
    if (r < 2) return base + 2;
    if (r < 4) return base + 4;
    if (r < 7) return base + 7;
    // From 17 the next stop is 22, in the following ten.
    return base + 12;
}

float JumpDuration(int fromIndex, int toIndex) {
    int d = std::abs(fromIndex - toIndex) - 2;
    if (d < 1) return GameDefine::CAT_JUMP_OVER_DURATION;
    // From branch 0 to 5, d is 3, giving 0.4 + 0.1 + 0.2 = 0.7 seconds.
    return GameDefine::CAT_JUMP_OVER_DURATION + 0.1f * static_cast<float>(d / 2) +
           0.2f * static_cast<float>(d % 2);
}

int ChallengeReleaseCoins(int catCount) {
    float product = static_cast<float>(catCount) * 0.3f;
    return static_cast<int>(std::nearbyint(product));  // default rounding mode: half to even
}

float CatScaleForCapacity(int capacity) {
    return 1.0f - 0.1f * static_cast<float>(capacity - 4);
}

}  // namespace Velloran::BoardMath
