/*
 * Pays out a completed challenge package and plays the show around it. Listen receives the package
 * from the win popup, Show opens the container and lets LayOut spread the entries, and either
 * button leads to Grant, which credits and saves before the entries start to fly. CloseRoutine
 * then closes the popup, and Hide moves the game on. The `_granted` flag, cleared by Show and set
 * by Grant, keeps one showing to one payment, while `_entries` and `_slots` run in parallel by
 * index from LayOut to Grant.
 */
#include "challenge/PopupChallengeReward.h"

#include <algorithm>
#include <climits>
#include <string>

#include "challenge/ChallengePopups.h"
#include "challenge/PopupChallengeWin.h"
#include "common/Enums.h"
#include "core/GameMgr.h"
#include "core/Progress.h"
#include "core/Sounds.h"
#include "data/BoosterPackSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/CoinBar.h"
#include "meta/PopupParts.h"
#include "meta/SkinViews.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/kernel/Kernel.h"
#include "shell/AudioManager.h"
#include "shell/EventTracking.h"
#include "shell/IngameNotify.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran {
namespace {

// Set by Listen when the popup is built, not when it opens, so Current has to check for itself
// that the object is active.
engine::Weak<PopupChallengeReward> g_openReward;

constexpr const char* CONTAINER_SKELETON = "challenge_reward";
constexpr float ENTRY_FLIGHT = 0.5f;
constexpr float BOOSTER_LANDING_SCALE = 0.3f;

bool SkinHas(const std::string& skin, const char* word) {
    // A case-sensitive search for part of the name, so the word may stand anywhere in the skin's
    // name.
    return skin.find(word) != std::string::npos;
}

engine::Tween FadeGraphic(engine::Graphic* g, float alpha, float duration) {
    return engine::Tweens::Fade(
        g, [g] { return g->GetColor(); }, [g](engine::Color c) { g->SetColor(c); }, alpha, duration);
}

std::string EntryPicture(const ChallengeReward& entry) {
    if (entry.Type == ChallengeRewardType::Coin) return "ui/coin";
    auto booster = PopupChallengeReward::BoosterFor(Progress::Player(), entry.Type);
    // A type without a booster gives an empty sprite name.
    return booster ? booster->Single : std::string();
}

}  // namespace

PopupChallengeReward* PopupChallengeReward::Current() {
    auto* popup = g_openReward.Get();
    return popup && popup->gameObject().ActiveInHierarchy() ? popup : nullptr;
}

std::shared_ptr<BoosterPackSO> PopupChallengeReward::BoosterFor(PlayerDataSO& player,
                                                                ChallengeRewardType type) {
    switch (type) {
        case ChallengeRewardType::Coin:
            return nullptr;
        case ChallengeRewardType::Branch:
            return player.BoosterBranchData;
        case ChallengeRewardType::Undo:
            return player.BoosterUndoData;
        case ChallengeRewardType::Skip:
            return player.BoosterSkipData;
        default:
            break;
    }
    // Bomb ... Clock follow the obstacle modes in order.
    auto mode =
        static_cast<std::size_t>(static_cast<int>(type) - static_cast<int>(ChallengeRewardType::Bomb));
    // Bomb itself gives index 0 and the type after it 1. A type below Bomb would turn into a huge
    // unsigned number, so this one comparison rejects both ends and answers null.
    return mode < player.BoosterItemDatas.size() ? player.BoosterItemDatas[mode] : nullptr;
}

void PopupChallengeReward::GrantPackage(PlayerDataSO& player, const ChallengeRewardPackage& package,
                                        int times) {
    for (const auto& entry : package.Rewards) {
        // Multiplied in 64 bits and then clamped: 2,000,000,000 taken twice is 4,000,000,000,
        // which becomes 2,147,483,647 instead of overflowing an int.
        const long long total = static_cast<long long>(entry.Amount) * times;
        const int amount = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
        if (entry.Type == ChallengeRewardType::Coin) {
            player.AddCoinImmediately(amount);  // clamped to 0 and the int range
            SDKManager::Instance()->LogCoinEarned(amount, "challenge_complete_reward", "");
            continue;
        }
        auto booster = BoosterFor(player, entry.Type);
        // An entry with no matching booster is skipped without a log, and the rest of the package
        // is still paid.
        if (!booster) continue;
        // The sum is widened too and held between 0 and INT_MAX: 3 held plus an entry of 2 taken
        // twice gives 7.
        booster->UsageNumber = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(booster->UsageNumber) + amount, 0, INT_MAX));
        EventTracking::EarnVirtualCurrency("booster_" + booster->LogName(), amount,
                                           SDKManager::Instance()->LastScreen, "challenge_complete_reward",
                                           "");
    }
    // One save after the loop covers the whole package.
    Progress::SaveGame();
}

std::vector<ChallengeReward> PopupChallengeReward::DisplayOrder(const ChallengeRewardPackage& package) {
    // Two passes keep the listed order within both groups: Undo, Coin, Bomb comes out as Coin,
    // Undo, Bomb.
    std::vector<ChallengeReward> out;
    for (const auto& e : package.Rewards)
        if (e.Type == ChallengeRewardType::Coin) out.push_back(e);
    for (const auto& e : package.Rewards)
        if (e.Type != ChallengeRewardType::Coin) out.push_back(e);
    return out;
}

void PopupChallengeReward::Listen() {
    g_openReward = this;
    // The win popup hands over the package it completed before it opens this one.
    _onReceived = PopupChallengeWin::OnChallengeRewardReceived.Subscribe(
        [this](const ChallengeRewardPackage& package) { SetPackage(package); });
}

void PopupChallengeReward::OnDestroy() {
    _onReceived.Reset();
}

bool PopupChallengeReward::NextShown() const {
    return btnNext && btnNext->gameObject().ActiveSelf();
}

PopupChallengeReward::Slot& PopupChallengeReward::SlotAt(std::size_t index) {
    // Slots are made on demand and kept for later showings. Growing the vector can move its
    // elements, so a returned reference holds only until the next call that adds a slot.
    while (_slots.size() <= index) {
        auto* holder = slotHolder.Get();
        auto& parent = holder ? holder->transform() : transform();
        auto name = "entry" + std::to_string(_slots.size());
        auto* root = UiKit::Node(&parent, name, {{0.5f, 0.5f}, {0, SLOT_Y}, {240, 240}}, false);
        Slot slot;
        slot.root = root;
        slot.icon = UiKit::Picture(&root->transform(), "icon", "", {{0.5f, 0.5f}, {0, 20}, {180, 180}});
        slot.amount = UiKit::Label(&root->transform(), "txtAmount", "", 64,
                                   {{0.5f, 0.5f}, {0, -110}, {260, 80}}, PopupParts::TEXT_LIGHT);
        _slots.push_back(slot);
    }
    return _slots[index];
}

void PopupChallengeReward::LayOut() {
    _entries = DisplayOrder(_package);
    const float count = static_cast<float>(_entries.size());
    const bool bag = SkinHas(_package.SkelSkin, "Bag");
    const float fade = bag ? 0.5f : 0.25f;
    // An earlier package may have had more entries, so all slots are switched off before the ones
    // needed now come back on.
    for (auto& slot : _slots)
        if (auto* o = slot.root.Get()) o->SetActive(false);
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Slot& slot = SlotAt(i);
        auto* root = slot.root.Get();
        if (!root) continue;
        root->SetActive(true);
        if (auto* icon = slot.icon.Get()) {
            icon->SetSprite(EntryPicture(_entries[i]));
            icon->SetAlpha(0);
            FadeGraphic(icon, 1, fade);
        }
        if (auto* text = slot.amount.Get()) {
            text->SetText("x" + std::to_string(_entries[i].Amount));
            text->SetAlpha(0);
            FadeGraphic(text, 1, fade);
        }
        // Out of the container's mouth to the entry's own place.
        auto& t = root->transform();
        auto* rect = root->GetComponent<engine::RectTransform>();
        // Centres the row on the holder: three entries stand at -300, 0 and 300, two at -150 and
        // 150.
        const float x = (static_cast<float>(i) - (count - 1) / 2) * SLOT_SPACING;
        // A flight or scaling left from an earlier showing would fight the new one over the same
        // transform.
        engine::Tweens::Kill(t);
        t.SetLocalScale(0.2f);
        if (rect) {
            rect->SetAnchoredPosition({0, 0});
            // The tween runs from 0 to 1 and scales the final place, so the entry leaves the
            // holder's origin in a straight line and ends at (x, SLOT_Y).
            engine::Tweens::Float(0, 1, fade,
                                  [rect, x](float v) {
                                      rect->SetAnchoredPosition({x * v, SLOT_Y * v});
                                  })
                .SetEase(engine::Ease::OutQuad)
                .SetTarget(root);
        }
        engine::Tweens::Scale(t, 1.0f, fade).SetEase(engine::Ease::OutBack);
    }
}

void PopupChallengeReward::Show() {
    SDKManager::Instance()->LogScreenView("PopupChallengeComplete");
    gameObject().SetActive(true);
    // Opens the way for a new payment; without this a second package could never be taken.
    _granted = false;
    if (auto* bar = coinBar.Get()) bar->Play();
    if (auto* view = container.Get()) {
        const bool chest = SkinHas(_package.SkelSkin, "Chest");
        if (auto* spot = view->gameObject().transform().Parent()) {
            if (auto* rect = spot->gameObject().GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition({chest ? -30.0f : 0.0f, rect->AnchoredPosition().y});
        }
        if (auto* anchor = view->gameObject().GetComponent<UiWorldAnchor>())
            anchor->Scale = chest ? 0.6f : 0.9f;
        view->SetSkin(_package.SkelSkin);
        view->SetSlotsToSetupPose();
        // The opening plays once, and the looping idle is queued behind it on the same track.
        view->SetAnimation(0, _package.SkelAnimAppear, false);
        view->AddAnimation(0, _package.SkelAnimIdle, true, 0);
    }
    LayOut();
    if (auto* button = btnAd.Get()) {
        button->SetInteractable(true);
        PopupParts::ZoomIn(button->gameObject());
    }
    // The single take stays out of sight until ShowNextRoutine brings it in after NEXT_DELAY, so
    // the video offer stands alone for the first half second.
    if (auto* button = btnNext.Get()) button->gameObject().SetActive(false);
    StartRoutine(ShowNextRoutine());
    PlaySfx(AudioManager::SoundID::SFX_CONGRATS);
    engine::automation::Record("challenge_reward_popup", {{"entries", static_cast<int>(_entries.size())}});
}

engine::Routine PopupChallengeReward::ShowNextRoutine() {
    co_await engine::WaitForSeconds(NEXT_DELAY);
    // The package may have been taken during the wait, and then the button must stay hidden.
    if (_granted) co_return;
    if (auto* button = btnNext.Get()) {
        button->SetInteractable(true);
        PopupParts::ZoomIn(button->gameObject());
    }
}

void PopupChallengeReward::ClickNext() {
    Grant(1);
}

void PopupChallengeReward::ClickAd() {
    if (_granted || !IngameNotify::CheckVideoLoaded()) return;
    auto* ads = Kernel::ResolveDirty<AdsManager>();
    if (!ads) return;
    // The video's callback can come after the popup is gone, so it holds a weak reference. If the
    // package was taken in the meantime, Grant ignores the call.
    engine::Weak<PopupChallengeReward> self(this);
    ads->ShowVideoAds(
        [self] {
            if (auto* popup = self.Get()) popup->Grant(2);
        },
        "reward_challenge", {LogParameter("reward_challenge", "x2_reward")});
}

void PopupChallengeReward::Grant(int times) {
    // Either button pays once per package.
    if (_granted) return;
    // Set before anything is paid, so a further call returns at the check above.
    _granted = true;
    auto& player = Progress::Player();
    // The credit and the save come before the animation, so closing the game during the flight
    // loses nothing.
    GrantPackage(player, _package, times);
    engine::automation::Record("game", {{"event", "ChallengeRewardGranted"}, {"times", times}});
    for (auto* button : {btnAd.Get(), btnNext.Get()})
        if (button) button->SetInteractable(false);

    // Coins fly to the coin bar, boosters to the shop; the shown balance meets the new one as they land.
    if (!shopButton) shopButton = engine::FindObject("btnShop");
    // The slots are placed relative to the holder, so both landing points are converted into its
    // units; the popup's own rect stands in when there is no holder.
    auto* holder = slotHolder ? slotHolder->GetComponent<engine::RectTransform>() : nullptr;
    if (!holder) holder = gameObject().GetComponent<engine::RectTransform>();
    const engine::Vec2 coinTarget = UiPointIn(*holder, coinIcon.Get());
    // With no shop button in the scene, boosters fly to the coin target instead.
    const engine::Vec2 shopTarget = shopButton ? UiPointIn(*holder, shopButton.Get()) : coinTarget;
    // The second bound guards the lookup by index; slots beyond the entries belong to a longer
    // earlier package and stay switched off.
    for (std::size_t i = 0; i < _entries.size() && i < _slots.size(); ++i) {
        auto* root = _slots[i].root.Get();
        auto* rect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        const bool coin = _entries[i].Type == ChallengeRewardType::Coin;
        auto& t = root->transform();
        engine::Tweens::Kill(t);
        // The start is read now rather than assumed, since a quick tap can catch the entry still
        // on its way out of the container.
        const engine::Vec2 from = rect->AnchoredPosition(), to = coin ? coinTarget : shopTarget;
        // Waits 0.5 s and then flies for 0.5 s, so the entry lands one second after the tap.
        // Halfway through the flight's eased value, v = 0.5, it is midway between `from` and `to`.
        engine::Tweens::Float(
            0, 1, ENTRY_FLIGHT,
            [rect, from, to](float v) { rect->SetAnchoredPosition(from + (to - from) * v); })
            .SetDelay(ENTRY_FLIGHT)
            .SetEase(engine::Ease::InQuad)
            .SetTarget(root)
            .OnComplete([coin] {
                if (coin) Progress::Player().MatchCoin();
            });
        // Only boosters shrink on the way; coin entries keep their size and just fade.
        if (!coin) engine::Tweens::Scale(t, BOOSTER_LANDING_SCALE, ENTRY_FLIGHT).SetDelay(ENTRY_FLIGHT);
        for (engine::Graphic* g : {static_cast<engine::Graphic*>(_slots[i].icon.Get()),
                                   static_cast<engine::Graphic*>(_slots[i].amount.Get())})
            if (g) FadeGraphic(g, 0, ENTRY_FLIGHT).SetDelay(ENTRY_FLIGHT);
    }
    StartRoutine(CloseRoutine());
}

engine::Routine PopupChallengeReward::CloseRoutine() {
    // 0.5 * 2 + 2 makes 3 s: one second for the delay and the flight, then two seconds of rest
    // before closing.
    co_await engine::WaitForSeconds(ENTRY_FLIGHT * 2 + CLOSE_DELAY);
    // Repeated here because a package without coin entries has no landing to bring the shown
    // balance up to date.
    Progress::Player().MatchCoin();
    if (auto* mgr = PopupMgr::Instance())
        mgr->HidePopup();
    else
        Hide();
}

// Closing also restarts the level, so calling this merely to put the popup out of sight would end
// the level in play.
void PopupChallengeReward::Hide() {
    if (auto* bar = coinBar.Get()) bar->Hide();
    for (auto* button : {btnAd.Get(), btnNext.Get()})
        if (button) button->gameObject().SetActive(false);
    gameObject().SetActive(false);
    // The package is handed out: on to the next challenge level.
    if (GameMgr::HasInstance()) GameMgr::Instance()->ForceRestart();
}

// ---- building -------------------------------------------------------------------------------

engine::GameObject* BuildPopupChallengeReward(PopupMgr& mgr) {
    auto* layerRoot = &mgr.gameObject();
    const int layer = static_cast<int>(SortingLayer::Popup);
    auto* root = UiKit::StretchNode(&layerRoot->transform(), "PopupChallengeReward", false);
    auto* popup = root->AddComponent<PopupChallengeReward>();
    // Must happen at build time: the package arrives while the popup is still switched off, and
    // Show reads it from `_package`.
    popup->Listen();
    auto& t = root->transform();

    UiKit::Label(&t, "Title", "Challenge reward!", 110, {{0.5f, 0.5f}, {0, 760}, {1200, 160}},
                 PopupParts::TEXT_LIGHT);
    auto* spot = UiKit::Node(&t, "containerSpot", {{0.5f, 0.5f}, {0, -330}, {10, 10}});
    auto* view = SkinViews::MakeCatView(&spot->transform(), "container", layer, 1);
    view->SetSkeleton(CONTAINER_SKELETON);
    popup->container = view;
    popup->slotHolder = UiKit::Node(&t, "slots", {{0.5f, 0.5f}, {0, 0}, {10, 10}});

    auto* ad = PopupParts::VideoButton(&t, "btnAd", "x2", {0, -500});
    // Starts hidden; Show brings it in with a zoom.
    ad->gameObject().SetActive(false);
    popup->btnAd = ad;
    auto* next = PopupParts::NextButton(&t, "btnNext", "Take");
    popup->btnNext = next;
    auto bar = PopupParts::CoinBar(&t);
    popup->coinBar = bar.bar;
    // The coin bar may come without an icon. The target then stays null, and UiPointIn sends the
    // coins to the holder's origin.
    if (bar.icon) popup->coinIcon = &bar.icon->gameObject();

    PopupParts::OnClick(ad, popup, &PopupChallengeReward::ClickAd);
    PopupParts::OnClick(next, popup, &PopupChallengeReward::ClickNext);
    return root;
}

}  // namespace Velloran
