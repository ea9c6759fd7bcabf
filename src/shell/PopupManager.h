#pragma once

#include "engine/core/Object.h"
#include "shell/Popup.h"

namespace Velloran {

// The small popups of the home and settings area (settings, rating, thanks): one at a time, over an
// overlay that shows without a fade.
class PopupManager : public engine::Component, public IPopupManager {
public:
    engine::Weak<engine::GameObject> blackFiller;
    engine::Weak<Popup> popupRating, popupThanks;

    void ShowPopup(Popup* popup) override;
    void HidePopup() override;
    void ShowRating();
    void ShowThanks();

    Popup* ActivePopup() const { return _activePopup.Get(); }

private:
    engine::Weak<Popup> _activePopup;
};

}  // namespace Velloran
