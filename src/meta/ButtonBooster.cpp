/*
 * Ties a booster button to the stock count in its shared BoosterPackSO. A press goes to Use, which
 * picks the level operation or the popup by that count. Update polls the same count each frame, so
 * a change made elsewhere, such as a shop purchase, reaches the badge without an event.
 */
#include "meta/ButtonBooster.h"

#include <string>

#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velloran {

std::string ButtonBooster::CountText(int count) {
    return count >= 100 ? std::string("99") : std::to_string(count);
}

void ButtonBooster::Awake() {
    if (!Booster) Booster = gameObject().GetComponent<engine::Button>();
    if (auto* button = Booster.Get()) _click = button->OnClick.Subscribe([this] { Use(); });
    if (boosterData) boosterData->TargetTransform = &gameObject();
    // Whatever the last level did to the button, a new one starts with it usable.
    _levelStarted = GameMgr::OnLevelStarted.Subscribe([this](int) { EnableButton(); });
}

void ButtonBooster::OnDestroy() {
    _click.Reset();
    _levelStarted.Reset();
}

void ButtonBooster::Use() {
    if (!boosterData) return;
    if (boosterData->UsageNumber > 0) {
        if (onClick) onClick(this);
    } else {
        OnBoosterPopupOpened.Invoke(boosterData);
    }
}

void ButtonBooster::SetData(std::shared_ptr<BoosterPackSO> data) {
    // Data may be assigned before Awake or arrive here afterwards, so both places record this
    // object as the booster's target.
    boosterData = std::move(data);
    if (boosterData) boosterData->TargetTransform = &gameObject();
}

void ButtonBooster::SetInteractable(bool on) {
    _interactable = on;
    if (auto* button = Booster.Get()) button->SetInteractable(on);
}

bool ButtonBooster::Interactable() const {
    auto* button = Booster.Get();
    return button ? button->Interactable() : _interactable;
}

void ButtonBooster::Update() {
    // boosterNumber starts at INT_MIN, which no real stock equals, so the first update with data
    // draws the badge.
    if (!boosterData || boosterData->UsageNumber == boosterNumber) return;
    boosterNumber = boosterData->UsageNumber;
    if (auto* text = txtNum.Get()) text->SetText(CountText(boosterNumber));
    if (auto* add = icoAdd.Get()) add->SetActive(boosterNumber <= 0);
    if (auto* slot = icoSlot.Get()) slot->SetActive(boosterNumber > 0);
}

}  // namespace Velloran
