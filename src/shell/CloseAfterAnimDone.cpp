/*
 * Two components run a coroutine each time they are enabled: it plays one animation without
 * looping, waits for its track, then hides a popup through the nearest manager above or switches
 * off the parent object.
 */
#include "shell/CloseAfterAnimDone.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/WaitForTrack.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "shell/PopupManager.h"

namespace Velloran {
namespace {

engine::TrackEntry* PlayOnce(engine::Component& c, const std::string& name) {
    auto* view = c.gameObject().GetComponent<engine::SkeletonAnimation>();
    // An object without a skeleton yields null, which the routines pass straight on to
    // WaitForTrack.
    return view ? view->SetAnimation(0, name, false) : nullptr;
}

}  // namespace

void ClosePopupAfterAnimDone::OnEnable() {
    StartRoutine(Run());
}

engine::Routine ClosePopupAfterAnimDone::Run() {
    co_await engine::WaitForTrack(PlayOnce(*this, animName));
    if (auto* manager = gameObject().GetComponentInParent<PopupManager>()) manager->HidePopup();
}

void CloseParentAfterAnimDone::OnEnable() {
    StartRoutine(Run());
}

engine::Routine CloseParentAfterAnimDone::Run() {
    engine::automation::Record("overlay", {{"name", gameObject().Name()}, {"shown", true}});
    OnOverlayShowed.Invoke();
    co_await engine::WaitForTrack(PlayOnce(*this, animName));
    engine::automation::Record("overlay", {{"name", gameObject().Name()}, {"shown", false}});
    // The hidden record and event go out before this routine switches the parent off.
    OnOverlayHidden.Invoke();
    if (auto* parent = gameObject().Parent()) parent->SetActive(false);
}

}  // namespace Velloran
