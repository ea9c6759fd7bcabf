/*
 * Keeps at most one small popup active and switches the overlay along with it. Opening another
 * first closes the current one completely, so the overlay goes off and on again within the same
 * call.
 */
#include "shell/PopupManager.h"

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"

namespace Velloran {

void PopupManager::ShowPopup(Popup* popup) {
    if (!popup) return;
    // A popup that was deactivated without HidePopup is still remembered here, so its active state
    // is checked too and it can be opened again.
    if (_activePopup.Get() == popup && popup->gameObject().ActiveSelf()) return;
    if (_activePopup) HidePopup();
    if (auto* overlay = blackFiller.Get()) overlay->SetActive(true);
    _activePopup = popup;
    engine::automation::Record("small_popup_shown", {{"name", popup->gameObject().Name()}});
    popup->Show();
}

void PopupManager::HidePopup() {
    Popup* popup = _activePopup.Get();
    if (!popup) return;
    if (auto* overlay = blackFiller.Get()) overlay->SetActive(false);
    engine::automation::Record("small_popup_hidden", {{"name", popup->gameObject().Name()}});
    popup->Hide();
    _activePopup.Reset();
}

void PopupManager::ShowRating() {
    ShowPopup(popupRating.Get());
}
void PopupManager::ShowThanks() {
    ShowPopup(popupThanks.Get());
}

}  // namespace Velloran
