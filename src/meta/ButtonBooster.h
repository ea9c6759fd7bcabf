#pragma once

#include <climits>
#include <functional>
#include <memory>

#include "data/BoosterPackSO.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Velloran {

// One booster button of the game screen. With boosters in stock a press runs the button's level
// flow operation with this button, which spends one through it; with none it asks for the booster
// popup. The badges follow the stock: the count (capped at "99") or the add sign.
class ButtonBooster : public engine::Component {
public:
    std::shared_ptr<BoosterPackSO> boosterData;
    engine::Weak<engine::GameObject> icoAdd;   // shown with no boosters left
    engine::Weak<engine::GameObject> icoSlot;  // the count badge, shown with some in stock
    engine::Weak<engine::Text> txtNum;
    std::function<void(ButtonBooster*)> onClick;
    engine::Weak<engine::Button> Booster;
    int boosterNumber = INT_MIN;  // the count on the badge; nothing shown yet

    static inline engine::Event<std::shared_ptr<BoosterPackSO>> OnBoosterPopupOpened;

    void Use();
    void SetData(std::shared_ptr<BoosterPackSO> data);

    // Spends one; an empty stock stays empty.
    void DepleteOne() {
        if (boosterData && boosterData->UsageNumber > 0) --boosterData->UsageNumber;
    }
    void DisableButton() { SetInteractable(false); }
    void EnableButton() { SetInteractable(true); }
    bool Interactable() const;

    // The badge text of a count.
    static std::string CountText(int count);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetInteractable(bool on);

    bool _interactable = true;  // without a button control
    engine::Subscription _click, _levelStarted;
};

}  // namespace Velloran
