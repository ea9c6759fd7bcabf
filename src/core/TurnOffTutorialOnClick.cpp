#include "core/TurnOffTutorialOnClick.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Velloran {

std::vector<TurnOffTutorialOnClick*>& TurnOffTutorialOnClick::ShowingList() {
    static std::vector<TurnOffTutorialOnClick*> showing;
    return showing;
}

void TurnOffTutorialOnClick::OnEnable() {
    ShowingList().push_back(this);
    OnTutorialShowed.Invoke();
}

void TurnOffTutorialOnClick::OnDisable() {
    std::erase(ShowingList(), this);
    OnTutorialHidden.Clear();
}

void TurnOffTutorialOnClick::Hide() {
    if (!IsActiveAndEnabled()) return;
    OnTutorialHidden.Invoke();
    gameObject().SetActive(false);
}

bool TurnOffTutorialOnClick::HideShowing() {
    auto showing = ShowingList();  // each Hide takes itself off the list
    for (auto* overlay : showing) overlay->Hide();
    return !showing.empty();
}

}  // namespace Velloran
