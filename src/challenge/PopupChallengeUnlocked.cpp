/*
 * Queues and plays the celebration of newly opened challenge play. Listen subscribes to the game
 * events; an unlock after a win sets _pending, and the watcher on the button calls TryOpen on each
 * update until nothing stands in the way. Show starts CelebrationRoutine, which closes the popup
 * at its end, and Hide goes through Finish to raise OnChallengeModeUnlocked.
 * BuildPopupChallengeUnlocked must run before AimChallengeUnlocked, which finds the popup through
 * the pointer that Listen sets.
 */
#include "challenge/PopupChallengeUnlocked.h"

#include "challenge/ChallengePopups.h"
#include "challenge/UnlockChallengeOnLevel.h"
#include "common/Enums.h"
#include "core/GameMgr.h"
#include "core/Sounds.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/PopupParts.h"
#include "shell/AudioManager.h"
#include "shell/PopupMgr.h"
#include "shell/SDKManager.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

engine::Weak<PopupChallengeUnlocked> g_unlockedPopup;

}  // namespace

void PopupChallengeUnlocked::Listen() {
    g_unlockedPopup = this;
    // Celebrated when a win opens the mode; a player who starts the game past the unlock level
    // (or jumps there) only gets the button's badge.
    _onLevelUp = GameMgr::OnLevelUp.Subscribe([this](int) { _wonThisSession = true; });
    // The level-up has to arrive before the unlock; in the other order the flag is still false and
    // the player gets the badge alone.
    _onUnlocked = UnlockChallengeOnLevel::OnChallengeUnlocked.Subscribe([this] {
        if (!_wonThisSession) {
            if (auto* o = badge.Get()) o->SetActive(true);
            return;
        }
        _pending = true;  // opened by the button's watcher once the board is calm
    });
    // The badge says where the new mode is, until the player has been there.
    _onChallengeStarted = GameMgr::OnChallengeStarted.Subscribe([this] {
        if (auto* o = badge.Get()) o->SetActive(false);
    });
}

void PopupChallengeUnlocked::OnDestroy() {
    // The handlers hold a bare this, so they must not outlive the popup.
    _onUnlocked.Reset();
    _onLevelUp.Reset();
    _onChallengeStarted.Reset();
}

bool PopupChallengeUnlocked::TryOpen() {
    if (!_pending) return false;
    auto* popups = PopupMgr::Instance();
    if (!popups || popups->IsShowing()) return false;
    // Without a GameMgr there is no board to wait for, and only an open popup can hold the
    // celebration back.
    if (GameMgr::HasInstance() &&
        (GameMgr::Instance()->IsAnimating() || GameMgr::Instance()->IsShowingPopup()))
        return false;
    // Cleared before showing, so the watcher's next update doesn't ask for the same celebration
    // again.
    _pending = false;
    popups->ShowPopup(&gameObject());
    return true;
}

void ChallengeUnlockWatcher::Update() {
    if (auto* popup = g_unlockedPopup.Get()) popup->TryOpen();
}

void PopupChallengeUnlocked::Show() {
    SDKManager::Instance()->LogScreenView("PopupChallengeUnlocked");
    gameObject().SetActive(true);
    _celebrating = true;
    if (auto* o = text.Get()) o->transform().SetLocalScale(0.0f);
    if (auto* o = cup.Get()) {
        // An earlier celebration may have been cut short in mid-flight, leaving the cup moved,
        // shrunk or switched off. The position repeats the one in BuildPopupChallengeUnlocked, so
        // change both together.
        engine::Tweens::Kill(o->transform());
        o->SetActive(true);
        if (auto* r = o->GetComponent<engine::RectTransform>()) r->SetAnchoredPosition({0, 150});
        o->transform().SetLocalScale(1.0f);
    }
    for (auto* ps : {psConfettiLeft.Get(), psConfettiRight.Get()})
        if (ps) ps->Play();
    PlaySfx(AudioManager::SoundID::SFX_UNLOCK);
    StartRoutine(CelebrationRoutine());
}

engine::Routine PopupChallengeUnlocked::CelebrationRoutine() {
    // Counted from Show, the caption pops at 2 s, the cup leaves after another 4 - 2 = 2 s and
    // lands at 4.8 s, and the popup closes 0.6 s later, at about 5.4 s.
    co_await engine::WaitForSeconds(TEXT_DELAY);
    if (auto* o = text.Get())
        engine::Tweens::Scale(o->transform(), 1.0f, 0.4f).SetEase(engine::Ease::OutBack);
    PlaySfx(AudioManager::SoundID::SFX_CONGRATS);
    co_await engine::WaitForSeconds(CUP_DELAY - TEXT_DELAY);
    auto* target = homeButton.Get();
    auto* space = gameObject().GetComponent<engine::RectTransform>();
    auto* rect = cup ? cup->GetComponent<engine::RectTransform>() : nullptr;
    if (rect && space && target) {
        // Both ends are fixed at take-off. InQuad starts slowly: halfway through the flight time v
        // is 0.25, so the cup has covered a quarter of the way.
        const engine::Vec2 from = rect->AnchoredPosition(), to = UiPointIn(*space, target);
        engine::Tweens::Float(
            0, 1, CUP_FLIGHT,
            [rect, from, to](float v) { rect->SetAnchoredPosition(from + (to - from) * v); })
            .SetEase(engine::Ease::InQuad)
            .SetTarget(cup.Get());
        engine::Tweens::Scale(cup->transform(), 0.2f, CUP_FLIGHT).SetEase(engine::Ease::InQuad);
    }
    // Waits even when there was no button to fly to, so the later steps keep their timing.
    co_await engine::WaitForSeconds(CUP_FLIGHT);
    if (auto* o = cup.Get()) o->SetActive(false);
    if (auto* button = homeButton.Get()) {
        auto& t = button->transform();
        engine::Tweens::Kill(t, true);
        // Two loops of 0.2 s take 0.4 s and six of 0.08 s take 0.48 s. Both counts are even, so
        // the button ends as it began, within the 0.6 s wait below.
        engine::Tweens::Scale(t, PULSE_SCALE, 0.2f)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(2, engine::LoopType::Yoyo);
        engine::Tweens::LocalRotate(t, 12, 0.08f).SetLoops(6, engine::LoopType::Yoyo);
    }
    co_await engine::WaitForSeconds(0.6f);
    // HidePopup is used only while this popup is the current one, so that it can't close another
    // popup instead.
    if (auto* mgr = PopupMgr::Instance(); mgr && mgr->CurrentPopup() == &gameObject())
        mgr->HidePopup();
    else
        Hide();
}

void PopupChallengeUnlocked::Finish() {
    // Hide can run with no celebration under way; the flag lets the badge and the event through
    // once per Show.
    if (!_celebrating) return;
    _celebrating = false;
    if (auto* o = badge.Get()) o->SetActive(true);
    if (auto* button = homeButton.Get()) {
        // A cut-short celebration leaves the button as it was.
        engine::Tweens::Kill(button->transform(), true);
        button->transform().SetLocalScale(1.0f);
        button->transform().SetLocalRotation(0);
    }
    engine::automation::Record("game", {{"event", "OnChallengeModeUnlocked"}});
    OnChallengeModeUnlocked.Invoke();
}

void PopupChallengeUnlocked::Hide() {
    for (auto* ps : {psConfettiLeft.Get(), psConfettiRight.Get()})
        if (ps) {
            ps->Stop();
            ps->Clear();
        }
    Finish();
    gameObject().SetActive(false);
}

void BuildPopupChallengeUnlocked(PopupMgr& mgr) {
    auto* layerRoot = &mgr.gameObject();
    const int layer = static_cast<int>(SortingLayer::Popup);
    auto* root = UiKit::StretchNode(&layerRoot->transform(), "PopupChallengeUnlocked", false);
    auto* popup = root->AddComponent<PopupChallengeUnlocked>();
    popup->Listen();
    auto& t = root->transform();
    popup->psConfettiLeft = PopupParts::Confetti(&t, "psConfettiLeft", -1, layer, 2);
    popup->psConfettiRight = PopupParts::Confetti(&t, "psConfettiRight", 1, layer, 2);
    popup->cup =
        &UiKit::Picture(&t, "cup", "challenge/cup", {{0.5f, 0.5f}, {0, 150}, {420, 460}})->gameObject();
    popup->text = &UiKit::Label(&t, "txtUnlocked", "Challenge mode unlocked!", 96,
                                {{0.5f, 0.5f}, {0, -250}, {1300, 160}}, PopupParts::TEXT_LIGHT)
                       ->gameObject();
}

// The challenge button is the celebration's target: the cup lands there and its badge stays.
void AimChallengeUnlocked(engine::GameObject* button) {
    auto* popup = g_unlockedPopup.Get();
    if (!popup || !button) return;
    popup->homeButton = button;
    if (!button->GetComponent<ChallengeUnlockWatcher>()) button->AddComponent<ChallengeUnlockWatcher>();
    auto* badge =
        UiKit::Picture(&button->transform(), "badge", "challenge/badge", {{1, 1}, {-20, -20}, {64, 64}});
    // The badge lies over the button and must not catch taps meant for it.
    badge->RaycastTarget = false;
    badge->gameObject().SetActive(false);
    popup->badge = &badge->gameObject();
}

}  // namespace Velloran
