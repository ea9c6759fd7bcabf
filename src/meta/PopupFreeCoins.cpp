/*
 * Offers the player a coin video after a number of shop visits set by remote config. Each closing
 * of the shop reaches OnShopHidden, which counts it if an ad can be watched and opens the panel
 * once the limit is reached. Close hides the panel and saves only if an ad was watched meanwhile.
 * The component lives on the root, apart from the panel it toggles, so it hears the shop close
 * while the offer is hidden.
 */
#include "meta/PopupFreeCoins.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/Enums.h"
#include "core/Progress.h"
#include "data/PlayerDataSO.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/GetCoinAfterAd.h"
#include "sdk/remote_config/RemoteConfigHelper.h"
#include "shell/Popup.h"
#include "shell/PopupShop.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

engine::Weak<PopupFreeCoins> g_freeCoins;

}  // namespace

void PopupFreeCoins::Awake() {
    _onShopHidden = PopupShop::OnShopHidden.Subscribe([this] { OnShopHidden(); });
}

void PopupFreeCoins::Start() {
    auto limit = RemoteConfigHelper::GetValueInt(std::string_view("show_reward_after_shop_closed_count"));
    // The config value is 64 bits wide, so it is clamped to the int range before the narrowing
    // cast; a huge value becomes INT_MAX instead of wrapping.
    _shopClosedLimit = static_cast<int>(std::clamp<std::int64_t>(limit, INT_MIN, INT_MAX));
}

void PopupFreeCoins::OnDestroy() {
    _onShopHidden.Reset();
}

void PopupFreeCoins::OnShopHidden() {
    // Closings while no ad can be watched do not count. With a limit of 3, the third counted
    // closing shows the offer and the count starts again from 0.
    if (Progress::Player().CanWatchAd()) ++_shopClosedCounter;
    if (_shopClosedCounter < _shopClosedLimit) return;
    _shopClosedCounter = 0;
    // Close compares against this number to tell whether an ad was watched while the offer was up.
    _adWatchedAtShow = Progress::Player().AdWatched;
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* p = popup.Get()) PopIn(*p);
    if (auto* claim = btnClaim.Get()) claim->SetEnabled(true);
    engine::automation::Record("free_coins_shown");
}

void PopupFreeCoins::Close() {
    if (auto* p = panel.Get()) p->SetActive(false);
    // Coins claimed here are saved as the popup closes, as every popup that changed coins does;
    // the shop's own save came before them.
    if (Progress::Player().AdWatched != _adWatchedAtShow) Progress::SaveGame();
}

bool PopupFreeCoins::IsShown() const {
    return panel && panel->ActiveInHierarchy();
}

PopupFreeCoins* BuildPopupFreeCoins() {
    auto* root = engine::GameObject::Create("PopupFreeCoins", nullptr, false);
    // Above the popup layer: it follows the shop, which may have been opened from a popup.
    UiKit::MakeCanvas(root, static_cast<int>(SortingLayer::Popup), 20);
    auto* freeCoins = root->AddComponent<PopupFreeCoins>();
    auto* panel = UiKit::StretchNode(&root->transform(), "panel", false);
    UiKit::Filler(&panel->transform(), "Dim", {0, 0, 0, 0.7f});
    auto* box = UiKit::PopupBox(&panel->transform(), "popup", "Free Coins", true);
    auto& board = UiKit::PanelOf(box);
    UiKit::Picture(&board, "CoinPile", "ui/coin_pile", {{0.5f, 0.5f}, {0, 70}, {440, 330}});
    UiKit::Label(&board, "txtOffer", "Watch a video for free coins", 56,
                 {{0.5f, 0.5f}, {0, -130}, {900, 100}}, UiKit::TEXT_DARK);
    auto* claim = BuildFreeCoinsButton(board, "btnClaim", {0, -290}, true);
    auto* claimReward = claim->gameObject().GetComponent<GetCoinAfterAdFreeCoinsPopup>();
    // The claim component stays disabled until the offer is first shown, when OnShopHidden enables
    // it.
    claimReward->SetEnabled(false);
    freeCoins->btnClaim = claimReward;
    freeCoins->btnClose = UiKit::CloseButton(box);
    // The click handler holds a weak handle, so a click after the component is gone does nothing.
    engine::Weak<PopupFreeCoins> weak(freeCoins);
    UiKit::OnClick(freeCoins->btnClose.Get(), [weak] {
        if (auto* f = weak.Get()) f->Close();
    });
    freeCoins->panel = panel;
    freeCoins->popup = box;
    // Activated last, once the button, panel and box handles are in place.
    root->SetActive(true);
    g_freeCoins = freeCoins;
    return freeCoins;
}

PopupFreeCoins* FindPopupFreeCoins() {
    return g_freeCoins.Get();
}

}  // namespace Velloran
