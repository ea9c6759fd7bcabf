/*
 * Small components that make HUD elements follow the game's events. The label, the level gate and
 * the two hiding components subscribe in Awake, not in OnEnable, and keep the subscriptions as
 * members, so an element that has switched itself off still hears the event that brings it back.
 * The winning button instead asks the game on every frame, and the input blocker raises events of
 * its own as it goes on and off.
 */
#include "shell/HudReactions.h"

#include "core/GameMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/PopupMgr.h"
#include "shell/PopupShop.h"
#include "shell/SDKManager.h"

namespace Velloran {

// ---- TxtLevel ----

void TxtLevel::Awake() {
    if (!text) text = gameObject().GetComponent<engine::Text>();
    _onLevelStarted = GameMgr::OnLevelStarted.Subscribe([this](int level) { ChangeLevel(level); });
    _onChallengeLevelStarted =
        GameMgr::OnChallengeLevelStarted.Subscribe([this](int level) { ChangeChallengeLevel(level); });
}

void TxtLevel::ChangeLevel(int level) {
    UpdateText("关卡 " + std::to_string(level));
}

void TxtLevel::ChangeChallengeLevel(int level) {
    UpdateText("关卡 " + std::to_string(level));
}

void TxtLevel::UpdateText(const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// ---- EnabledAfterLevel ----

void EnabledAfterLevel::Awake() {
    _onLevelStarted = GameMgr::OnLevelStarted.Subscribe([this](int level) { CheckEnable(level); });
}

void EnabledAfterLevel::CheckEnable(int level) {
    gameObject().SetActive(level >= visibleLevel);
}

// ---- HideOnPopupOpened ----

void HideOnPopupOpened::Awake() {
    _onShowed = PopupMgr::OnPopupShowed.Subscribe([this] { gameObject().SetActive(false); });
    _onHidden = PopupMgr::OnPopupHidden.Subscribe([this] {
        if (!gameObject().ActiveSelf()) gameObject().SetActive(true);
    });
}

// ---- HideOnShopOpened ----

void HideOnShopOpened::Awake() {
    _onShowed = PopupShop::OnShopShowed.Subscribe([this] {
        isShopShowing = true;
        gameObject().SetActive(false);
    });
    _onHidden = PopupShop::OnShopHidden.Subscribe([this] {
        // Cleared before the object is switched on: OnEnable reads the flag and would hide the
        // element again at once.
        isShopShowing = false;
        gameObject().SetActive(true);
    });
}

void HideOnShopOpened::OnEnable() {
    if (isShopShowing) gameObject().SetActive(false);
}

// ---- ButtonDisabledOnWinning ----

void ButtonDisabledOnWinning::Awake() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
}

void ButtonDisabledOnWinning::Update() {
    auto* b = button.Get();
    if (!b || !GameMgr::HasInstance()) return;
    // Written every frame, so an interactable state set elsewhere lasts only until the next
    // update.
    b->SetInteractable(!GameMgr::Instance()->IsWinTransitioning());
}

// ---- BlockIngameControlOnVisibled ----

void BlockIngameControlOnVisibled::OnEnable() {
    // Remembered so that OnDisable can log the covered screen again; each enabling overwrites it.
    prevScreen = SDKManager::Instance()->LastScreen;
    OnBlockLayerEnabled.Invoke();
}

void BlockIngameControlOnVisibled::OnDisable() {
    SDKManager::Instance()->LogScreenView(prevScreen);
    OnBlockLayerDisabled.Invoke();
}

}  // namespace Velloran
