#include "meta/CoinSpending.h"

#include <algorithm>

#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "shell/IngameNotify.h"
#include "shell/SDKManager.h"

namespace Velloran {

bool SpendCoins(int price, const std::string& itemType, const std::string& itemId) {
    auto& player = Progress::Player();
    if (price > player.CurrentCoin) {
        if (IngameNotify::OnThrowNotEnoughCoin) IngameNotify::OnThrowNotEnoughCoin();
        return false;
    }
    player.CurrentCoin = std::max(0, player.CurrentCoin - price);
    player.MatchCoin();
    SDKManager::Instance()->LogCoinSpent(price, itemType, itemId);
    return true;
}

}  // namespace Velloran
