/*
 * Scales a prison to its branch and opens it once enough keys have arrived. Unlock counts the
 * keys: one before the last only plays its lock's animation on track 0, while the last starts
 * Open, which plays its own lock's animation and then the removal before destroying the object.
 * The count starts again from zero at each enabling.
 */
#include "items/LockedItemPrison.h"

#include "core/Branch.h"
#include "core/ScreenShape.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "items/ItemAnim.h"
#include "items/ItemEvents.h"

namespace Velloran {

// Narrower screens get a smaller prison: an aspect of 0.45 gives 0.82, 0.5 gives 0.9 (90/181 is
// about 0.497), and 0.5625 itself gives 1.
float LockedItemPrison::ShapeFactor(double aspect) {
    if (aspect < 90.0 / 181.0) return 0.82f;
    if (aspect < 0.5625) return 0.9f;
    return 1.0f;
}

void LockedItemPrison::OnEnable() {
    unlockedCount = 0;
    if (skeletonAnimation) {
        skeletonAnimation->State().SetEmptyAnimation(0, 0);
        skeletonAnimation->State().ClearTrack(1);
    }
}

void LockedItemPrison::AddToParent(engine::Transform* parent, float posX, float) {
    float factor = ShapeFactor(static_cast<double>(ScreenShape::Aspect()));
    // Each place above 4 takes 2.5% off: a branch for 6 on a screen of aspect 0.5 ends up at 0.9 *
    // 0.95 = 0.855.
    if (parent)
        if (auto* branch = parent->gameObject().GetComponent<Branch>())
            factor *= 1.0f - 0.025f * static_cast<float>(branch->MaxSpace() - 4);
    BaseItem::AddToParent(parent, factor);
    transform().SetLocalPosition({posX, 0, 0});
}

void LockedItemPrison::Unlock(int type) {
    if (!IsActiveAndEnabled()) return;
    unlockedCount += 1;
    RecordItemEvent("Unlock", *this, type);
    if (unlockedCount == static_cast<int>(lockPositions.size())) {
        StartRoutine(Open(type));
        return;
    }
    PlayOnce(skeletonAnimation, 0, type != 0 ? animUnlock2 : animUnlock1);
}

engine::Routine LockedItemPrison::Open(int type) {
    // Track 1 keeps this apart from the earlier key's animation, which was started on track 0.
    engine::Weak<engine::TrackEntry> unlock(
        PlayOnce(skeletonAnimation, 1, type != 0 ? animUnlock2 : animUnlock1));
    co_await WaitTrackDone(unlock.Get());
    engine::Weak<engine::TrackEntry> remove(PlayOnce(skeletonAnimation, 1, animRemove));
    co_await WaitTrackDone(remove.Get());
    RecordItemEvent("Opened", *this);
    // Destroyed rather than pooled; the pool makes a new one when a level needs it. Its branch is
    // free at once, since a component waiting for destruction is no longer found.
    engine::GameObject::Destroy(&gameObject());
}

void LockedItemPrison::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void LockedItemPrison::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
