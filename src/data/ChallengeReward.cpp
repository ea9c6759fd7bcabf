/*
 * Draws a reward package by weight: TotalWeight sets the range and IndexForDraw maps a number in
 * it to a package.
 */
#include "data/ChallengeReward.h"

#include <climits>

#include "engine/core/Random.h"

namespace Velloran {

long long ChallengeRewardSO::TotalWeight() const {
    long long total = 0;
    for (auto& p : RewardPackages) total += p.RatioWeight;
    return total;
}

int ChallengeRewardSO::IndexForDraw(long long r) const {
    long long sum = 0;
    for (std::size_t i = 0; i < RewardPackages.size(); ++i) {
        sum += RewardPackages[i].RatioWeight;
        // Weights 2, 0, 3 give index 0 for r 1 and 2, index 2 for 3 to 5; a zero weight never
        // wins.
        if (sum >= r) return static_cast<int>(i);
    }
    return -1;
}

int ChallengeRewardSO::RandomNextRewardIndex() const {
    long long total = TotalWeight();
    if (total < 1) return -1;
    if (total >= INT_MAX) total = INT_MAX - 1;  // content keeps weights small; never overflow the draw
    return IndexForDraw(engine::Random::Range(1, static_cast<int>(total) + 1));
}

}  // namespace Velloran
