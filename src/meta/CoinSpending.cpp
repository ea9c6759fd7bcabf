/*
 * Takes coins from the player's balance and reports the spend. SpendCoinsOnSkin only prepares the
 * item id and hands over to SpendCoins, so both follow the same check.
 */
#include "meta/CoinSpending.h"

#include <algorithm>
#include <cctype>

#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "shell/IngameNotify.h"
#include "shell/SDKManager.h"

namespace Velloran {

bool SpendCoins(int price, const std::string& itemType, const std::string& itemId) {
    auto& player = Progress::Player();
    // A price equal to the balance is accepted and leaves 0.
    if (price > player.CurrentCoin) {
        if (IngameNotify::OnThrowNotEnoughCoin) IngameNotify::OnThrowNotEnoughCoin();
        return false;
    }
    player.CurrentCoin = std::max(0, player.CurrentCoin - price);
    player.MatchCoin();
    SDKManager::Instance()->LogCoinSpent(price, itemType, itemId);
    return true;
}

bool SpendCoinsOnSkin(int price, const std::string& itemType, const BaseSkinSO& skin) {
    return SpendCoins(price, itemType, LowerCase(skin.AssetName));
}

std::string LowerCase(std::string text) {
    // std::tolower is undefined for negative values, which a plain char can hold, hence the
    // unsigned char.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace Velloran
