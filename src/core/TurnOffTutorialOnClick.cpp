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

// However it goes (a press, a level left, its panel switched off), what it raised is told, so
// nothing stays drawn above a dim that is no longer there.
void TurnOffTutorialOnClick::OnDisable() {
    std::erase(ShowingList(), this);
    OnTutorialHidden.Invoke();
    OnTutorialHidden.Clear();
}

void TurnOffTutorialOnClick::Hide() {
    gameObject().SetActive(false);
}

bool TurnOffTutorialOnClick::HideShowing() {
    auto showing = ShowingList();  // each Hide takes itself off the list
    for (auto* overlay : showing) overlay->Hide();
    return !showing.empty();
}

}  // namespace Velloran
