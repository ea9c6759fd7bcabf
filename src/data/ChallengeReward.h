#pragma once

#include <string>
#include <vector>

namespace Velloran {

// 1-3 name the add-branch, undo and skip boosters; 4-8 the item-removal booster of each
// obstacle mode in GameMode order.
enum class ChallengeRewardType : int {
    Coin = 0,
    Branch = 1,
    Undo = 2,
    Skip = 3,
    Bomb = 4,
    Cage = 5,
    Prison = 6,
    Ice = 7,
    Clock = 8
};

struct ChallengeReward {
    ChallengeRewardType Type = ChallengeRewardType::Coin;
    int Amount = 0;  // coins, or number of boosters
};

struct ChallengeRewardPackage {
    std::vector<ChallengeReward> Rewards;  // shown left to right
    int RatioWeight = 1;                   // relative chance of being drawn
    std::string PackSprite;
    std::string SkelSkin = "Bag_2";
    std::string SkelAnimAppear = "bag";
    std::string SkelAnimIdle = "Idle";
};

// The challenge reward table: one package is filled over five challenge wins.
class ChallengeRewardSO {
public:
    std::vector<ChallengeRewardPackage> RewardPackages;

    // Weighted draw of the next package's index; -1 when the walk finds none (no weight at all).
    int RandomNextRewardIndex() const;
    // The walk itself for a drawn number r in 1..total weight.
    int IndexForDraw(long long r) const;
    long long TotalWeight() const;
};

}  // namespace Velloran
