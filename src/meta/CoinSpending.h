#pragma once

#include <string>

namespace Velloran {

// Every coin price in the game goes through here. A short balance raises the not-enough-coins
// notice and changes nothing; otherwise the coins go at once, the shown number counts down to the
// new balance and the spend is logged. True when the coins were spent.
bool SpendCoins(int price, const std::string& itemType, const std::string& itemId);

}  // namespace Velloran
