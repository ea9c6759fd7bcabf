/*
 * Replaces the plain key flight with one that ends above the sleeping cat, then rings through a
 * coroutine. OnUnlocked is raised when the alarm animation ends, not on arrival.
 */
#include "items/KeyItemClock.h"

#include "core/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "items/ItemAnim.h"
#include "items/ItemEvents.h"

namespace Velloran {

void KeyItemClock::OnEnable() {
    if (skeletonAnimation) skeletonAnimation->SetAnimation(0, animIdle, true);
}

void KeyItemClock::TriggerEffect() {
    BaseItem::TriggerEffect();
    LeaveForItemMgr();
    engine::Transform* target = LockedTarget();
    engine::Vec3 to = target ? target->Position() : transform().Position();
    // A lock at y = 1 puts the clock at y = 3.
    to.y += RING_HEIGHT;
    engine::Tweens::Scale(transform(), RING_SCALE, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad);
    engine::Tweens::Move(transform(), to, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad).OnComplete([this] {
        if (gameObject().ActiveInHierarchy()) StartRoutine(Alarm());
    });
}

engine::Routine KeyItemClock::Alarm() {
    if (psGlow) psGlow->Play();
    PlaySfx(AudioManager::SoundID::SFX_CLOCK);
    // Held weakly, since the track entry can go away while the routine waits.
    engine::Weak<engine::TrackEntry> alarm(PlayOnce(skeletonAnimation, 0, animAlarm));
    co_await WaitTrackDone(alarm.Get());
    // Has to come before Hide, because deactivating the key clears its listeners.
    RecordItemEvent("OnUnlocked", *this, keyType);
    OnUnlocked.Invoke(keyType);
    Hide();
}

void KeyItemClock::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void KeyItemClock::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
