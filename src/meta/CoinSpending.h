#pragma once

#include <string>

namespace Velloran {

// Every coin price in the game goes through here. A short balance raises the not-enough-coins
// notice and changes nothing; otherwise the coins go at once, the shown number counts down to the
// new balance and the spend is logged. True when the coins were spent.
bool SpendCoins(int price, const std::string& itemType, const std::string& itemId);

class BaseSkinSO;
// The same for a skin: the log's item id is the skin's asset name in lower case.
bool SpendCoinsOnSkin(int price, const std::string& itemType, const BaseSkinSO& skin);
// ASCII lower case, as the spend log writes its names.
std::string LowerCase(std::string text);

}  // namespace Velloran
