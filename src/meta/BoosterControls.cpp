#include "meta/BoosterControls.h"

#include "core/GameCache.h"
#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/ButtonBooster.h"

namespace Velloran {
namespace {

bool IsGameMode(int mode) {
    return mode >= 0 && mode < GAME_MODE_COUNT;
}

}  // namespace

void BoosterItemHandler::Awake() {
    _modeLoaded = GameMgr::OnGameModeLoaded.Subscribe([this](int mode) {
        if (!IsGameMode(mode)) return;
        if (auto* button = gameObject().GetComponent<ButtonBooster>())
            button->SetData(boosterPacks[static_cast<std::size_t>(mode)]);
    });
}

void BoosterItemHandler::OnDestroy() {
    _modeLoaded.Reset();
}

void BoosterImageHandler::Awake() {
    _modeLoaded = GameMgr::OnGameModeLoaded.Subscribe([this](int mode) { Show(mode); });
}

void BoosterImageHandler::OnDestroy() {
    _modeLoaded.Reset();
}

void BoosterImageHandler::Show(int mode) {
    if (!IsGameMode(mode)) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (auto* image = itemBooster.Get()) {
        image->SetSprite(itemSprites[static_cast<std::size_t>(mode)]);
        image->SetNativeSize();
    }
}

void SwitchedBoosterButton::SetOn(bool on) {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (auto* b = button.Get()) b->SetInteractable(on);
}

void BoosterBranch::Awake() {
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int) { SetOn(true); }));
    _subscriptions.push_back(GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { SetOn(true); }));
    _subscriptions.push_back(GameMgr::OnBranchBoosterUsed.Subscribe([this] { SetOn(false); }));
}

void BoosterUndoController::Awake() {
    // A fresh board has nothing to take back; the booster button itself turns usable at every level
    // start, so the new board's empty history is said again after it.
    SetOn(false);
    _subscriptions.push_back(GameCache::OnUndoAvailable.Subscribe([this] { SetOn(true); }));
    _subscriptions.push_back(GameCache::OnUndoDepleted.Subscribe([this] { SetOn(false); }));
    _subscriptions.push_back(GameMgr::OnLevelStarted.Subscribe([this](int) { SetOn(false); }));
    _subscriptions.push_back(GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { SetOn(false); }));
}

}  // namespace Velloran
