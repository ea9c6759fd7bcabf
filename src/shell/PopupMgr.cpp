/*
 * Directs every popup request through ShowPopup, which either opens the layer with its overlay
 * fade or swaps popups while the overlay stays. The popup on screen is held in _curShowing, and
 * that weak pointer decides which of the two happens. Closing fades the overlay out and switches
 * the whole layer object off when the fade ends, unless a popup is showing by then. SetUp must
 * have run before the first fade, so both Start and ShowPopup call it.
 */
#include "shell/PopupMgr.h"

#include "core/GameMgr.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "shell/Popup.h"

namespace Velloran {
namespace {

engine::Weak<PopupMgr> g_popupMgr;

constexpr float SHOW_FADE = 0.5f;
constexpr float HIDE_FADE = 0.25f;

void Asked(const char* popup) {
    engine::Log::Info("Popup '{}' requested", popup);
    engine::automation::Record("popup", {{"name", popup}});
}

// Reads and writes the image's own colour, so a fade that replaces a running one carries on from
// the alpha reached so far.
engine::Tween FadeOverlay(engine::Image* image, float alpha, float duration) {
    return engine::Tweens::Fade(
               image, [image] { return image->GetColor(); }, [image](engine::Color c) { image->SetColor(c); },
               alpha, duration)
        .SetEase(engine::Ease::OutQuad);
}

}  // namespace

PopupMgr* PopupMgr::Instance() {
    return g_popupMgr.Get();
}

void PopupMgr::Awake() {
    g_popupMgr = this;
}

void PopupMgr::Start() {
    SetUp();
    // Closed until the first popup: nothing of the layer shows or takes taps.
    if (!_curShowing && blackFiller) {
        blackFiller->gameObject().SetActive(false);
        gameObject().SetActive(false);
    }
}

void PopupMgr::OnDestroy() {
    // Both handlers capture a raw pointer to this object, so they must be gone before it is.
    _onBoosterPopupOpened.Reset();
    _onAdRewardReceived.Reset();
    _fade.Kill();
    if (g_popupMgr.Get() == this) g_popupMgr.Reset();
}

void PopupMgr::SetUp() {
    // A second run would read back the zero alpha set below and lose the configured opacity.
    if (_setUp) return;
    _setUp = true;
    if (auto* image = blackFiller.Get()) {
        // Whatever colour the scene gave it, the overlay is black at its configured alpha.
        _blackOpacity = image->Alpha();
        image->SetColor({0, 0, 0, 0});
    }
}

bool PopupMgr::LevelIsAnimating() const {
    return GameMgr::HasInstance() && GameMgr::Instance()->IsAnimating();
}

// Returns whether the popup exists and logs an error if not. The two win popups fall back to
// ForceRestart; the other requests are simply dropped.
bool PopupMgr::Present(const engine::Weak<engine::GameObject>& popup, const char* name) {
    if (popup) return true;
    engine::Log::Error("The {} popup is not in the scene", name);
    return false;
}

void PopupMgr::ShowWin() {
    Asked("win");
    if (Present(popupWin, "win"))
        ShowPopup(popupWin.Get());
    else if (GameMgr::HasInstance())
        GameMgr::Instance()->ForceRestart();
}

void PopupMgr::ShowWinChallenge() {
    Asked("win_challenge");
    if (Present(popupWinChallenge, "challenge win"))
        ShowPopup(popupWinChallenge.Get());
    else if (GameMgr::HasInstance())
        GameMgr::Instance()->ForceRestart();
}

void PopupMgr::ShowComplete() {
    Asked("complete");
    if (!Present(popupComplete, "completion")) return;
    // _curShowing stays set, so ShowPopup still sees a swap: it runs the old popup's normal hide
    // and leaves the overlay up.
    if (auto* current = _curShowing.Get()) current->SetActive(false);
    ShowPopup(popupComplete.Get());
}

void PopupMgr::ShowLose() {
    Asked("lose");
    if (Present(popupLose, "lose")) ShowPopup(popupLose.Get());
}

void PopupMgr::ShowRetry() {
    Asked("retry");
    if (Present(popupRetry, "retry")) ShowPopup(popupRetry.Get());
}

void PopupMgr::ShowRetryIfAvailable() {
    // ShowRetry itself has no such check, so direct callers can open the popup during an
    // animation.
    if (LevelIsAnimating()) return;
    ShowRetry();
}

void PopupMgr::ShowBooster(const std::shared_ptr<BoosterPackSO>& data) {
    if (LevelIsAnimating()) return;
    Asked("booster");
    if (!Present(popupBooster, "booster")) return;
    // Each receiver on the object gets the booster before the popup is activated, so it never
    // opens with the previous one's data.
    for (auto* receiver : popupBooster->GetComponents<IBoosterPopup>()) receiver->UpdateData(data);
    ShowPopup(popupBooster.Get());
}

void PopupMgr::ShowRating() {
    Asked("rating");
    if (Present(popupRating, "rating")) ShowPopup(popupRating.Get());
}

void PopupMgr::ShowPopup(engine::GameObject* popup) {
    if (!popup) return;
    SetUp();
    // A repeated request must not restart the animation or record a second opening.
    if (_curShowing.Get() == popup) return;
    if (auto* other = _curShowing.Get()) {
        // Only the old popup closes here; the layer events and the overlay fade belong to opening
        // and closing the layer.
        HidePopup(other);
    } else {
        gameObject().SetActive(true);
        engine::automation::Record("popup_layer", {{"open", true}});
        // Raised before OpenPopup, so listeners still find CurrentPopup() empty.
        OnPopupShowed.Invoke();
        if (auto* image = blackFiller.Get()) {
            // A closing fade still running must not switch the layer off under the new popup.
            _fade.Kill();
            image->gameObject().SetActive(true);
            _fade = FadeOverlay(image, _blackOpacity, SHOW_FADE);
        }
    }
    OpenPopup(popup);
}

void PopupMgr::OpenPopup(engine::GameObject* popup) {
    _curShowing = popup;
    engine::automation::Record("popup_shown", {{"name", popup->Name()}});
    // An animator must activate the popup itself. PulsePopup is not an IPopupAnimator, so such a
    // popup takes the default path.
    if (auto* animator = popup->GetComponent<IPopupAnimator>())
        animator->Show();
    else
        AnimateShowPopup(popup);
}

void PopupMgr::AnimateShowPopup(engine::GameObject* popup) {
    popup->SetActive(true);
    PopIn(*popup);
}

// Closes the whole layer: listeners are told first, while CurrentPopup() still returns the closing
// popup, then the overlay fade starts and the popup is hidden. Does nothing when no popup is
// showing.
void PopupMgr::HidePopup() {
    auto* popup = _curShowing.Get();
    if (!popup) return;
    engine::automation::Record("popup_layer", {{"open", false}});
    OnPopupHidden.Invoke();
    if (auto* image = blackFiller.Get()) {
        _fade.Kill();
        // The callback runs 0.25 s later, so it reaches the manager through a weak pointer and
        // looks at _curShowing again. A popup opened by an OnPopupHidden listener needs the layer
        // to stay active.
        engine::Weak<PopupMgr> self(this);
        _fade = FadeOverlay(image, 0, HIDE_FADE).OnComplete([self, image] {
            image->gameObject().SetActive(false);
            if (auto* mgr = self.Get(); mgr && !mgr->_curShowing) mgr->gameObject().SetActive(false);
        });
    }
    // A listener may have opened another popup in the meantime; only close the one we started with.
    if (_curShowing.Get() == popup) {
        HidePopup(popup);
        _curShowing.Reset();
    }
}

// Closes one popup without touching _curShowing, the overlay or the events; the caller takes care
// of those.
void PopupMgr::HidePopup(engine::GameObject* popup) {
    if (!popup) return;
    engine::automation::Record("popup_hidden", {{"name", popup->Name()}});
    if (auto* animator = popup->GetComponent<IPopupAnimator>())
        animator->Hide();
    else
        popup->SetActive(false);
}

// There is one subscription slot, so listening to a second event replaces the first.
void PopupMgr::ListenToBoosterButtons(engine::Event<std::shared_ptr<BoosterPackSO>>& onBoosterPopupOpened) {
    _onBoosterPopupOpened =
        onBoosterPopupOpened.Subscribe([this](std::shared_ptr<BoosterPackSO> data) { ShowBooster(data); });
}

void PopupMgr::ListenToCoinBurst(engine::Event<>& onAdRewardReceived) {
    _onAdRewardReceived = onAdRewardReceived.Subscribe([this] { HidePopup(); });
}

}  // namespace Velloran
