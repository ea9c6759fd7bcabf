/*
 * Presents the three next skins after a completed set, lets the player buy them or claim a coin
 * video, and then moves on to the next level. Show activates the popup, fills the cards from the
 * player's data and reveals the collect button after a delay. ClickNext starts a timed routine
 * that flies the cards to the shop button, plays the effect there and calls Next, which closes the
 * popup and saves. Hide is where the player's skins advance and the game restarts. The reward
 * button's interactable flag is shared state: it also tells the collect routine whether the video
 * was claimed.
 */
#include "meta/PopupComplete.h"

#include <algorithm>
#include <string>

#include "common/Enums.h"
#include "common/GameDefine.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "core/Sounds.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"
#include "meta/CoinSpending.h"
#include "meta/PopupCongrats.h"
#include "meta/PopupParts.h"
#include "meta/Reward.h"
#include "meta/SkinViews.h"
#include "meta/UICoinMgr.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

// Set in Awake and read by Current. The handle still resolves while the popup is merely hidden,
// which is why Current also checks that it is active.
engine::Weak<PopupComplete> g_openComplete;

}  // namespace

// ---- one unlocked skin ----------------------------------------------------------------------

void ItemUnlockPanel::Awake() {
    _playerData = &Progress::Player();
    // Collecting flies the card away from its place, so the built position is kept here for
    // OnEnable to restore.
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        _anchoredPosition = rect->AnchoredPosition();
    // Each card hears of every purchase, including those made elsewhere, and compares asset names
    // to find out whether its own skin was bought.
    _onJustBought = BaseSkinSO::OnJustBought.Subscribe([this](BaseSkinSO* bought) {
        auto* mine = Skin();
        if (bought && mine && bought->AssetName == mine->AssetName) ShowOwned(true);
    });
    _onCongratsOpened = PopupCongrats::OnBuySkinSuccessPopupOpened.Subscribe([this] { PauseAnimation(); });
    _onCongratsHidden = PopupCongrats::OnBuySkinSuccessPopupHidden.Subscribe([this] { ContinueAnimation(); });
}

// The three handlers capture a bare `this`, so they must be dropped before the panel goes away.
void ItemUnlockPanel::OnDestroy() {
    _onJustBought.Reset();
    _onCongratsOpened.Reset();
    _onCongratsHidden.Reset();
}

// Undoes what CollectRoutine did to the card on the last showing: moved it, shrank it to zero and
// hid its info. The tweens are killed before the scale is reset, or a leftover one would overwrite
// it. Show calls SetData after this, so the owned state set there replaces the unowned look given
// here.
void ItemUnlockPanel::OnEnable() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(_anchoredPosition);
    engine::Tweens::Kill(transform());
    transform().SetLocalScale(1.0f);
    if (auto* info = itemInfoPanel.Get()) info->SetActive(true);
    if (auto* button = btnBuy.Get()) button->gameObject().SetActive(true);
    if (auto* tick = icoTicked.Get()) tick->SetActive(false);
}

BaseSkinSO* ItemUnlockPanel::Skin() const {
    // Each SetData overload clears the other's pointer, so at most one of the two is set. The cast
    // gives both branches a common type.
    return _catData ? static_cast<BaseSkinSO*>(_catData) : _data;
}

void ItemUnlockPanel::ShowPrice(const BaseSkinSO& skin) {
    if (auto* text = txtPrice.Get()) text->SetText(std::to_string(skin.Price));
    ShowOwned(skin.Status.IsOwned);
}

// The buy button and the tick share one spot on the card, so exactly one of them is active after
// this call.
void ItemUnlockPanel::ShowOwned(bool owned) {
    if (auto* button = btnBuy.Get()) {
        button->gameObject().SetActive(!owned);
        button->SetInteractable(!owned);
    }
    if (auto* tick = icoTicked.Get()) tick->SetActive(owned);
}

// A null skin leaves both skin pointers null, and ClickBuy then does nothing.
void ItemUnlockPanel::SetData(SpriteSkinSO* skin) {
    _data = skin;
    _catData = nullptr;
    if (!skin) return;
    if (auto* image = itemImage.Get()) {
        image->gameObject().SetActive(true);
        SkinViews::ShowThumbnail(*image, *skin, {THUMBNAIL_SIZE, THUMBNAIL_SIZE});
    }
    if (auto* view = catView.Get()) view->gameObject().SetActive(false);
    ShowPrice(*skin);
}

// The cat version swaps the flat thumbnail for the animated view, and the sprite version does the
// reverse, so one card can be refilled with either kind.
void ItemUnlockPanel::SetData(CatSkinSO* skin) {
    _catData = skin;
    _data = nullptr;
    if (!skin) return;
    if (auto* image = itemImage.Get()) image->gameObject().SetActive(false);
    if (auto* view = catView.Get()) {
        view->gameObject().SetActive(true);
        SkinViews::ShowCat(*view, *skin, _catScale, skin->CompleteAnimName);
    }
    ShowPrice(*skin);
}

void ItemUnlockPanel::HideInfo() {
    if (auto* info = itemInfoPanel.Get()) info->SetActive(false);
}

// The order matters: an owned skin is never charged again, and the skin is bought and equipped
// only once the payment has gone through. When the balance is short, neither the skin nor the card
// changes.
void ItemUnlockPanel::ClickBuy() {
    auto* skin = Skin();
    if (!skin || skin->Status.IsOwned) return;
    if (!BuyWithPrice(skin->Price)) return;
    skin->Buy();
    _playerData->EquipSkin(skin);
    if (auto* view = catView.Get(); view && _catData) view->State().ClearTracks();
    ShowOwned(true);
}

bool ItemUnlockPanel::BuyWithPrice(int amount) {
    auto* skin = Skin();
    return skin ? SpendCoinsOnSkin(amount, "skin", *skin) : SpendCoins(amount, "skin", std::string());
}

void ItemUnlockPanel::PauseAnimation() {
    if (auto* view = catView.Get()) view->State().ClearTracks();
}

void ItemUnlockPanel::ContinueAnimation() {
    auto* view = catView.Get();
    // The subscription lasts from Awake to OnDestroy, so the purchase popup's closing also reaches
    // cards that are not on screen. Those must not start animating.
    if (!view || !_catData || !view->gameObject().ActiveInHierarchy()) return;
    // A cat bought while the purchase popup was up comes back cheering instead of in its usual
    // completion loop.
    view->SetAnimation(0, _catData->Status.IsOwned ? "cheer" : _catData->CompleteAnimName, true);
}

// ---- the completion popup -------------------------------------------------------------------

PopupComplete* PopupComplete::Current() {
    auto* popup = g_openComplete.Get();
    return popup && popup->gameObject().ActiveInHierarchy() ? popup : nullptr;
}

void PopupComplete::Awake() {
    g_openComplete = this;
    _playerData = &Progress::Player();
    _rectTransform = gameObject().GetComponent<engine::RectTransform>();
    // Copies the handles as they are now, so the three shop fields must be assigned before Awake
    // runs. Otherwise CollectRoutine would find no cards to fly.
    _shopPanels = {shopCat, shopBranch, shopTheme};
    _waitToProceed = PopupParts::RemoteSeconds("button_next_complete_time_gap", _waitToProceed);
}

// Activation comes first, because it runs the cards' OnEnable reset, which would otherwise wipe
// what SetData puts on them.
void PopupComplete::Show() {
    _playerData = &Progress::Player();
    SDKManager::Instance()->LogScreenView("PopupComplete");
    gameObject().SetActive(true);
    PopIn(gameObject());
    if (auto* bar = coinBar.Get()) bar->Play();
    if (auto* panel = coinPanel.Get())
        PopupParts::AimCoinBursts(panel->GetComponent<engine::RectTransform>(), false, coinIcon.Get());
    // Hidden again on each showing; ShowNextRoutine brings it back after the wait.
    if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
    if (auto* panel = coinPanel.Get()) panel->SetActive(true);
    if (auto* panel = shopCat.Get()) panel->SetData(_playerData->NextUnlockCat());
    if (auto* panel = shopBranch.Get()) panel->SetData(_playerData->NextUnlockBranch());
    if (auto* panel = shopTheme.Get()) panel->SetData(_playerData->NextUnlockTheme());
    // ReceiveReward leaves this button disabled, so it is enabled anew for each completed set.
    if (auto* button = btnReward.Get()) {
        button->gameObject().SetActive(true);
        button->SetInteractable(true);
    }
    StartRoutine(ShowNextRoutine());
}

engine::Routine PopupComplete::ShowNextRoutine() {
    co_await engine::WaitForSeconds(_waitToProceed);
    if (auto* button = btnNext.Get()) {
        // ClickNext disabled the button the last time it was used.
        button->SetInteractable(true);
        PopupParts::ZoomIn(button->gameObject());
    }
}

// The popup shrinks for 0.25 s, but the skin advance and the restart do not wait for that. The
// object may therefore be gone when the tween completes, so the callback checks a weak handle
// before deactivating it.
void PopupComplete::Hide() {
    if (auto* bar = coinBar.Get()) bar->Hide();
    auto& t = transform();
    engine::Tweens::Kill(t);
    engine::Weak<engine::GameObject> self(&gameObject());
    engine::Tweens::Scale(t, 0.0f, 0.25f).SetEase(engine::Ease::InBack).OnComplete([self] {
        if (auto* o = self.Get()) o->SetActive(false);
    });
    _playerData->NextSkin();
    if (GameMgr::HasInstance()) GameMgr::Instance()->ForceRestart();
}

// The video may end after this popup has been destroyed, so the callback reaches it through a weak
// handle and drops the reward if it is gone.
void PopupComplete::ClickReward() {
    engine::Weak<PopupComplete> self(this);
    PopupParts::RequestCoinVideo("get_complete_coin", "reward_complete", [self] {
        if (auto* popup = self.Get()) popup->ReceiveReward({"complete", COMPLETE_REWARD});
    });
}

void PopupComplete::ReceiveReward(const Reward& reward) {
    engine::Log::Info("complete: {}", reward.Type);
    if (reward.Type != "complete") return;
    // The set's first half was credited with the win popup, without coins flying; this burst shows
    // both halves.
    int half = reward.Amount / 2;
    // With the full reward of 100, 50 is credited and logged here, while the burst is given 100 /
    // 10 = 10.
    _playerData->AddCoinImmediately(half);
    if (auto* coins = UICoinMgr::Current()) coins->SpawnComplete(reward.Amount / 10);
    EventTracking::EarnVirtualCurrency("coin", half, "complete", "video_rewarded", "x2_coin");
    SDKManager::Instance()->LogCoinEarned(half, "video_rewarded", "");
    // Blocks a second claim, and tells CollectRoutine that the coins have already flown.
    if (auto* button = btnReward.Get()) button->SetInteractable(false);
}

void PopupComplete::ClickNext() {
    auto* button = btnNext.Get();
    if (!button || !button->Interactable()) return;
    // Disabled on the first click so that a second one cannot start another CollectRoutine, which
    // would advance the skins and restart the game twice.
    button->SetInteractable(false);
    Collect();
}

void PopupComplete::Collect() {
    StartRoutine(CollectRoutine());
}

engine::GameObject* PopupComplete::ShopTarget() {
    // The HUD's shop button when there is one; else the popup's own spot where it sits.
    if (auto* hud = engine::FindObject("btnShop"); hud && hud->ActiveInHierarchy()) return hud;
    return shopBtn.Get();
}

// Runs for 1.5 s in all: the cards rest for 0.5 s and fly for 0.5 s, which the first wait of 1.0 s
// covers, then the effect gets 0.5 s before Next closes the popup.
engine::Routine PopupComplete::CollectRoutine() {
    if (auto* panel = coinPanel.Get()) panel->SetActive(false);
    auto* target = ShopTarget();
    // The position is copied before the first wait, so the cards and the later sparkle use the
    // same point even if the button moves meanwhile.
    engine::Vec3 to = target ? target->transform().Position() : engine::Vec3{};
    for (auto& weak : _shopPanels) {
        auto* panel = weak.Get();
        if (!panel) continue;
        panel->HideInfo();
        auto& t = panel->transform();
        engine::Tweens::Scale(t, 0.0f, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::OutQuad);
        engine::Tweens::Move(t, to, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::InSine);
    }
    auto* button = btnReward.Get();
    // A button that is still interactable means the video was not claimed, so no coins have flown
    // yet. This burst is only for show: nothing is credited here.
    if (button && button->Interactable())
        if (auto* coins = UICoinMgr::Current()) coins->SpawnComplete(COLLECT_COINS);
    co_await engine::WaitForSeconds(1.0);
    // The sparkle goes off where the panels went.
    if (auto* spot = shopBtn.Get(); spot && target && spot != target) spot->transform().SetPosition(to);
    PlayEffectShopButton();
    co_await engine::WaitForSeconds(0.5);
    Next();
}

// The event, the automation record and the sound go out even when there is no particle effect.
void PopupComplete::PlayEffectShopButton() {
    if (auto* effect = psBoosterEffect.Get()) {
        // CollectRoutine may just have moved the spot, so the anchor is placed again before the
        // burst starts.
        if (auto* anchor = effect->gameObject().GetComponent<UiWorldAnchor>()) anchor->Place();
        effect->Play();
    }
    OnSkinUnlockedInShop.Invoke();
    engine::automation::Record("skin_unlocked_in_shop");
    PlaySfx(AudioManager::SoundID::SFX_CLEAR_ITEM);
}

// Hide advances the player's skins, so the save comes after it in order to include that change.
void PopupComplete::Next() {
    if (auto* mgr = PopupMgr::Instance())
        mgr->HidePopup();
    else
        Hide();
    Progress::SaveGame();
}

// ---- building -------------------------------------------------------------------------------

namespace {

// Builds one 300-wide card. Callers place them at x = -340, 0 and 340, which leaves gaps of 40.
// Every card gets a thumbnail image, but only a cat card gets the animated view, with its
// thumbnail switched off.
ItemUnlockPanel* BuildUnlockPanel(engine::Transform* parent, const std::string& name, float x, bool cat,
                                  int layer) {
    auto* card = UiKit::Picture(parent, name, "ui/card", {{0.5f, 0.5f}, {x, 0}, {300, 420}});
    auto* panel = card->gameObject().AddComponent<ItemUnlockPanel>();
    auto& c = card->gameObject().transform();
    auto* image = UiKit::Picture(
        &c, "itemImage", "",
        {{0.5f, 0.5f}, {0, 60}, {ItemUnlockPanel::THUMBNAIL_SIZE, ItemUnlockPanel::THUMBNAIL_SIZE}});
    panel->itemImage = image;
    if (cat) {
        auto* spot = UiKit::Node(&c, "catSpot", {{0.5f, 0.5f}, {0, -40}, {10, 10}});
        panel->catView = SkinViews::MakeCatView(&spot->transform(), "catView", layer, 1);
        image->gameObject().SetActive(false);
    }
    // Holds both the buy button and the tick, so HideInfo clears them together before the card
    // flies off.
    auto* info = UiKit::Node(&c, "itemInfoPanel", {{0.5f, 0}, {0, 78}, {300, 130}});
    panel->itemInfoPanel = info;
    auto* buy = UiKit::MakeButton(&info->transform(), "btnBuy", "ui/button_green",
                                  {{0.5f, 0.5f}, {0, 0}, {280, 120}});
    UiKit::Picture(&buy->gameObject().transform(), "Coin", "ui/coin", {{0, 0.5f}, {52, 2}, {64, 64}});
    panel->txtPrice = UiKit::Label(&buy->gameObject().transform(), "txtPrice", "0", 54,
                                   {{0.5f, 0.5f}, {30, 2}, {180, 90}}, PopupParts::TEXT_DARK);
    panel->btnBuy = buy;
    auto* tick =
        UiKit::Picture(&info->transform(), "icoTicked", "ui/tick", {{0.5f, 0.5f}, {0, 0}, {120, 120}});
    tick->gameObject().SetActive(false);
    panel->icoTicked = &tick->gameObject();
    PopupParts::OnClick(buy, panel, &ItemUnlockPanel::ClickBuy);
    return panel;
}

}  // namespace

// Creates the whole hierarchy, then attaches the component and fills in its handles. The click
// handlers are bound last, as they need the finished component.
void BuildPopupComplete(PopupMgr& mgr) {
    int layer = static_cast<int>(SortingLayer::Popup);
    auto* root = UiKit::StretchNode(&mgr.gameObject().transform(), "PopupComplete", false);
    auto& t = root->transform();
    auto* board = PopupParts::Board(&t, "board", "Skins unlocked!", {1200, 1100}, {0, 160});
    auto& b = board->transform();
    UiKit::Label(&b, "Caption", "Yours to wear in the shop", 54, {{0.5f, 1}, {0, -190}, {1000, 90}},
                 PopupParts::TEXT_DARK);

    auto* shopSpot =
        UiKit::Node(&t, "shopBtn", {{0, 1}, {120, -300}, {10, 10}});  // where the HUD keeps its shop button
    // A child of the shop spot, so moving that spot in CollectRoutine takes the effect along.
    auto* effect = PopupParts::UiParticles(&shopSpot->transform(), "psBoosterEffect", layer, 2);
    effect->ParticleSprite = engine::Sprite::Get("ui/star");
    effect->Duration = 0.3f;
    effect->Burst = 24;
    effect->Lifetime = 0.8f;
    effect->SpeedMin = 2;
    effect->SpeedMax = 4;
    effect->StartSize = 0.45f;
    effect->EndSize = 0.1f;

    // Created before the component so that its start-up finds the three panels.
    auto* shopCat = BuildUnlockPanel(&b, "shopCat", -340, true, layer);
    auto* shopBranch = BuildUnlockPanel(&b, "shopBranch", 0, false, layer);
    auto* shopTheme = BuildUnlockPanel(&b, "shopTheme", 340, false, layer);

    auto* coinPanel = UiKit::Node(&b, "coinPanel", {{0.5f, 0}, {0, 150}, {600, 120}});
    UiKit::Picture(&coinPanel->transform(), "Coin", "ui/coin", {{0.5f, 0.5f}, {-90, 0}, {100, 100}});
    // Shows half of the full reward, 100 / 2 = "+50", which is what the player has without the
    // video.
    UiKit::Label(&coinPanel->transform(), "txtAmount",
                 "+" + std::to_string(PopupComplete::COMPLETE_REWARD / 2), 80,
                 {{0.5f, 0.5f}, {50, 0}, {240, 110}}, PopupParts::TEXT_DARK);

    auto* reward = PopupParts::VideoButton(&t, "btnReward", "x2", {0, -560});
    auto* next =
        UiKit::MakeButton(&t, "btnNext", "ui/button_green", {{0.5f, 0.5f}, {0, -760}, {420, 150}}, "Collect");
    // Stays out of sight until ShowNextRoutine zooms it in.
    next->gameObject().SetActive(false);
    auto bar = PopupParts::CoinBar(&t);

    auto* popup = root->AddComponent<PopupComplete>();
    popup->coinBar = bar.bar;
    popup->coinIcon = bar.icon;
    popup->btnNext = next;
    popup->shopCat = shopCat;
    popup->shopBranch = shopBranch;
    popup->shopTheme = shopTheme;
    popup->coinPanel = coinPanel;
    popup->btnReward = reward;
    popup->shopBtn = shopSpot;
    popup->psBoosterEffect = effect;

    PopupParts::OnClick(reward, popup, &PopupComplete::ClickReward);
    PopupParts::OnClick(next, popup, &PopupComplete::ClickNext);
    mgr.popupComplete = root;
}

}  // namespace Velloran
