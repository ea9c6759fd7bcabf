/*
 * Flies the hammer to the ice, turning it to face the target first, and then runs the smash as a
 * coroutine. The lock opens partway through the animation, and the hammer is hidden when the
 * animation is done.
 */
#include "items/KeyItemHammer.h"

#include "core/Sounds.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "items/ItemAnim.h"
#include "items/ItemEvents.h"

namespace Velloran {

void KeyItemHammer::OnEnable() {
    if (skeletonAnimation) skeletonAnimation->State().SetEmptyAnimation(0, 0);
}

void KeyItemHammer::ChangeSkin(int index) {
    // An index outside the list keeps the current skin.
    if (!skeletonAnimation || skinNames.empty() || index < 0 || index >= static_cast<int>(skinNames.size()))
        return;
    skeletonAnimation->SetSkin(skinNames[static_cast<std::size_t>(index)]);
    // Resets the slots so that attachments of the previous skin do not stay on show.
    skeletonAnimation->SetSlotsToSetupPose();
    skeletonAnimation->UpdatePose();
}

void KeyItemHammer::TriggerEffect() {
    BaseItem::TriggerEffect();
    LeaveForItemMgr();
    engine::Transform* target = LockedTarget();
    engine::Vec3 from = transform().Position();
    engine::Vec3 to = target ? target->Position() : from;
    // Face the ice: a negative x scale swings the head towards lower x.
    auto scale = transform().LocalScale();
    bool facingLow = scale.x < 0;
    bool targetLow = to.x <= from.x;
    // Flips only on a mismatch: from x = 2 to x = -1 with scale 0.5, the scale becomes -0.5. Equal
    // x counts as low.
    if (facingLow != targetLow) {
        scale.x = -scale.x;
        transform().SetLocalScale(scale);
    }
    engine::Tweens::Move(transform(), to, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad).OnComplete([this] {
        // A hammer put away during its flight (the level was cleared) smashes nothing.
        if (gameObject().ActiveInHierarchy()) StartRoutine(Smash());
    });
}

engine::Routine KeyItemHammer::Smash() {
    engine::TrackEntry* entry = PlayOnce(skeletonAnimation, 0, animSmash);
    engine::Weak<engine::TrackEntry> smash(entry);
    // A fixed delay times the break to the blow; the wait on the track below covers the rest of
    // the swing.
    co_await engine::WaitForSeconds(_waitForSmash);
    RecordItemEvent("OnUnlocked", *this, keyType);
    OnUnlocked.Invoke(keyType);
    PlaySfx(AudioManager::SoundID::SFX_ICE_BREAK);
    co_await WaitTrackDone(smash.Get());
    Hide();
}

void KeyItemHammer::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void KeyItemHammer::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
