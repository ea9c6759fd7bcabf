/*
 * Opens and closes the shop window and announces each change through static events, which the shop
 * itself listens to for its analytics. The events outlive any one shop, so the subscriptions are
 * held from Awake to OnDestroy.
 */
#include "shell/PopupShop.h"

#include "core/Progress.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "shell/Popup.h"
#include "shell/SDKManager.h"

namespace Velloran {
namespace {

engine::Weak<PopupShop> g_instance;

}  // namespace

PopupShop* PopupShop::Instance() {
    return g_instance.Get();
}

void PopupShop::Awake() {
    g_instance = this;
    _showed = OnShopShowed.Subscribe([] { SDKManager::Instance()->LogClickShop("open"); });
    _hidden = OnShopHidden.Subscribe([] { SDKManager::Instance()->LogClickShop("close"); });
}

void PopupShop::OnDestroy() {
    _showed.Reset();
    _hidden.Reset();
    // A newer shop may have taken the slot in its own Awake, so a shop clears the slot while it
    // still holds it.
    if (g_instance.Get() == this) g_instance.Reset();
}

bool PopupShop::IsOpen() const {
    auto* panel = overlayPanel.Get();
    return panel && panel->ActiveInHierarchy();
}

void PopupShop::Show() {
    SDKManager::Instance()->LogScreenView("PopupShop");
    if (auto* panel = overlayPanel.Get()) panel->SetActive(true);
    engine::automation::Record("shop", {{"open", true}});
    OnShopShowed.Invoke();
    if (auto* w = window.Get()) PopIn(*w);
}

void PopupShop::Hide() {
    if (auto* panel = overlayPanel.Get()) panel->SetActive(false);
    engine::automation::Record("shop", {{"open", false}});
    OnShopHidden.Invoke();
    // Saved after the hidden event is sent.
    Progress::SaveGame();
}

}  // namespace Velloran
