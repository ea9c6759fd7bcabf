#pragma once

#include <memory>

#include "data/BoosterPackSO.h"
#include "engine/core/Component.h"

namespace Velloran {

// One booster button of the game screen. The level flow takes the pressed button (or none) and
// spends one booster through it; the button's look comes with the booster controls.
class ButtonBooster : public engine::Component {
public:
    std::shared_ptr<BoosterPackSO> boosterData;

    // Spends one; an empty stock stays empty.
    void DepleteOne() {
        if (boosterData && boosterData->UsageNumber > 0) --boosterData->UsageNumber;
    }
    void DisableButton() { _interactable = false; }
    bool Interactable() const { return _interactable; }

private:
    bool _interactable = true;
};

}  // namespace Velloran
