/*
 * Wires the challenge popups together in two steps. BuildChallengePopups creates them and links
 * the win popup's completion to the reward popup; FinishChallengeScene runs later, because it
 * looks up a HUD button by name.
 */
#include "challenge/ChallengePopups.h"

#include "challenge/PopupChallengeReward.h"
#include "challenge/PopupChallengeUnlocked.h"
#include "challenge/PopupChallengeWin.h"
#include "challenge/SRFadingOnChallengeMode.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"
#include "shell/PopupMgr.h"

namespace Velloran {
namespace {

engine::Weak<engine::GameObject> g_rewardPopup;

}  // namespace

engine::GameObject* FindPopupChallengeReward() {
    return g_rewardPopup.Get();
}

engine::Vec2 UiPointIn(engine::RectTransform& space, engine::GameObject* target) {
    auto* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    // A null target, or one without a RectTransform, gives the origin of `space`.
    if (!rect) return {0, 0};
    engine::Vec2 canvasPoint = UiCanvasPoint(*rect);
    UiCanvasPoint(space);  // lays the popup out first
    // Canvas units are the common ground: the target's point is taken there, then brought back
    // through the inverse of `space`.
    return space.LocalToCanvas().Inverse().Apply(canvasPoint);
}

void BuildChallengePopups(PopupMgr& mgr) {
    BuildPopupChallengeWin(mgr);
    g_rewardPopup = BuildPopupChallengeReward(mgr);
    BuildPopupChallengeUnlocked(mgr);
    // A completed package opens the reward popup in the win popup's place.
    if (auto* win =
            mgr.popupWinChallenge ? mgr.popupWinChallenge->GetComponent<PopupChallengeWin>() : nullptr)
        win->completeEvent = [] {
            // Both are looked up when the event fires, so the handler holds no pointer that could
            // go stale.
            auto* popups = PopupMgr::Instance();
            auto* reward = FindPopupChallengeReward();
            if (popups && reward) popups->ShowPopup(reward);
        };
}

void FinishChallengeScene() {
    AimChallengeUnlocked(engine::FindObject("btnChallenge"));
    BuildChallengeBackdrop();
}

}  // namespace Velloran
