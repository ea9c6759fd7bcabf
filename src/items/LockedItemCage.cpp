/*
 * Plays a cage's opening: Unlock starts a routine that runs the unlock and then the remove
 * animation on track 0, reports the cage opened and hides it. The skin is chosen separately,
 * through SetType.
 */
#include "items/LockedItemCage.h"

#include "engine/anim/SkeletonAnimation.h"
#include "items/ItemAnim.h"
#include "items/ItemEvents.h"

namespace Velloran {

void LockedItemCage::OnEnable() {
    if (skeletonAnimation) skeletonAnimation->State().SetEmptyAnimation(0, 0);
}

void LockedItemCage::SetType(int index) {
    // An index outside skinNames, such as 2 when there are two skins, leaves the current skin as
    // it is.
    if (!skeletonAnimation || index < 0 || index >= static_cast<int>(skinNames.size())) return;
    skeletonAnimation->SetSkin(skinNames[static_cast<std::size_t>(index)]);
    skeletonAnimation->SetSlotsToSetupPose();
    skeletonAnimation->UpdatePose();
}

void LockedItemCage::Unlock(int) {
    // An inactive cage ignores the key: nothing is recorded and no routine starts.
    if (!IsActiveAndEnabled()) return;
    RecordItemEvent("Unlock", *this);
    StartRoutine(Open());
}

engine::Routine LockedItemCage::Open() {
    engine::Weak<engine::TrackEntry> unlock(PlayOnce(skeletonAnimation, 0, animUnlock));
    co_await WaitTrackDone(unlock.Get());
    engine::Weak<engine::TrackEntry> remove(PlayOnce(skeletonAnimation, 0, animRemove));
    co_await WaitTrackDone(remove.Get());
    // Only now does the cat count as free.
    RecordItemEvent("Opened", *this);
    Hide();
}

void LockedItemCage::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void LockedItemCage::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
