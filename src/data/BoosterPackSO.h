#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Velloran {

// One booster's definition and the player's stock of it.
class BoosterPackSO {
public:
    int UsageNumber = 0;  // boosters owned; saved with the progress
    std::string Single;   // sprite: icon of one booster
    std::string Pack;     // sprite: icon of the pack
    std::string Name;     // lower-cased with blanks as "_" it names the booster in logs
    std::string ShopName;
    int PriceSingle = 0;
    int PricePack = 0;
    int NumSingle = 1;  // per single purchase or per completed ad run
    int NumPack = 3;
    int AdWatched = 0;                                 // rewarded ads watched towards the next free booster
    int AdMax = 1;                                     // ads needed for one free booster
    engine::Weak<engine::GameObject> TargetTransform;  // the booster's button; bought icons fly there

    void ResetData() { UsageNumber = 0; }
    // Name as it appears in analytics: "Extra Branch" -> "extra_branch".
    std::string LogName() const;
    // How much cheaper a booster of the pack is than a single, in whole percent (half to even);
    // 0 when a price or the pack size would make it meaningless.
    int PackDiscount() const;
};

}  // namespace Velloran
