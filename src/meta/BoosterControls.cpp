/*
 * Keeps booster buttons in step with the level through GameMgr and GameCache events, each handler
 * subscribing in Awake and letting go in OnDestroy. Two of them react to the loaded game mode,
 * picking a pack or a picture by its number. The other two switch their button's interactable
 * state as levels start, a branch booster is used, or undo becomes available or runs out.
 */
#include "meta/BoosterControls.h"

#include "core/GameCache.h"
#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/ButtonBooster.h"

namespace Velloran {
namespace {

// Guards the lookups by mode: -1 and GAME_MODE_COUNT are both refused, since valid modes run from
// 0 to GAME_MODE_COUNT - 1.
bool IsMode(int mode) {
    return mode >= 0 && mode < GAME_MODE_COUNT;
}

// Searches the object only while the reference is empty, so a button assigned beforehand is kept;
// gives null when there is none.
engine::Button* OwnButton(engine::Weak<engine::Button>& button, engine::GameObject& object) {
    if (!button) button = object.GetComponent<engine::Button>();
    return button.Get();
}

}  // namespace

void BoosterItemHandler::Awake() {
    _modeLoaded = GameMgr::OnGameModeLoaded.Subscribe([this](int mode) {
        if (!IsMode(mode)) return;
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
    if (!IsMode(mode)) {
        // Turning its own object off does not end the subscription, which lasts until OnDestroy,
        // so a later valid mode can show it again.
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (auto* image = itemBooster.Get()) {
        image->SetSprite(itemSprites[static_cast<std::size_t>(mode)]);
        image->SetNativeSize();
    }
}

void BoosterBranch::Awake() {
    OwnButton(button, gameObject());
    _levelStarted = GameMgr::OnLevelStarted.Subscribe([this](int) { SetOn(true); });
    _challengeLevelStarted = GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { SetOn(true); });
    // One use per level: the button then stays off until the next level or challenge level starts.
    _used = GameMgr::OnBranchBoosterUsed.Subscribe([this] { SetOn(false); });
}

void BoosterBranch::OnDestroy() {
    _levelStarted.Reset();
    _challengeLevelStarted.Reset();
    _used.Reset();
}

void BoosterBranch::SetOn(bool on) {
    if (auto* b = button.Get()) b->SetInteractable(on);
}

void BoosterUndoController::Awake() {
    // A fresh board has nothing to take back.
    SetOn(false);
    _available = GameCache::OnUndoAvailable.Subscribe([this] { SetOn(true); });
    _depleted = GameCache::OnUndoDepleted.Subscribe([this] { SetOn(false); });
    // The booster button makes itself usable at every level start; a new board has no move yet.
    _levelStarted = GameMgr::OnLevelStarted.Subscribe([this](int) { SetOn(false); });
    _challengeLevelStarted = GameMgr::OnChallengeLevelStarted.Subscribe([this](int) { SetOn(false); });
}

void BoosterUndoController::OnDestroy() {
    _available.Reset();
    _depleted.Reset();
    _levelStarted.Reset();
    _challengeLevelStarted.Reset();
}

void BoosterUndoController::SetOn(bool on) {
    if (auto* b = OwnButton(button, gameObject())) b->SetInteractable(on);
}

}  // namespace Velloran
