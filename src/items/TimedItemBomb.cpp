/*
 * Runs a bomb from being shown to going back to its pool. Show resets the state and announces the
 * skeleton, moves then count down through TimedItem, and reaching 0 starts Explode, while Hide
 * cuts that short and starts Defuse. _isFinished stops the counting once the bomb is hidden, and
 * _isExploding marks the span in which hiding it still calls the explosion off. Both endings go
 * through ReturnToPool, which deactivates the object before handing it back.
 */
#include "items/TimedItemBomb.h"

#include "core/AttachableHolder.h"
#include "core/Cat.h"
#include "core/Sounds.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/ParticleSystem.h"
#include "items/ItemAnim.h"
#include "items/ItemEvents.h"
#include "items/ItemMgr.h"

namespace Velloran {

void TimedItemBomb::Awake() {
    if (auto* holder = gameObject().GetComponent<AttachableHolder>())
        if (auto* node = holder->holder()) _indicator = &node->gameObject();
}

void TimedItemBomb::SetIndicatorActive(bool active) {
    if (auto* node = _indicator.Get()) node->SetActive(active);
}

void TimedItemBomb::SetSkeletonActive(bool active) {
    if (skeletonAnimation) skeletonAnimation->gameObject().SetActive(active);
}

void TimedItemBomb::Show() {
    _isFinished = false;
    _isExploding = false;
    SetSkeletonActive(true);
    SetIndicatorActive(true);
    TriggerIdle();
    RecordItemEvent("OnBomInitiated", *this);
    OnBomInitiated.Invoke(skeletonAnimation);
}

void TimedItemBomb::CountDown() {
    // Between Hide and ReturnToPool the bomb can still hear moves, so this keeps a defused one
    // from ticking or exploding.
    if (_isFinished) return;
    TimedItem::CountDown();
    RecordItemEvent("BombCountDown", *this, std::nullopt, Time);
    if (Time > 0) PlaySfx(AudioManager::SoundID::SFX_BOOM_TICK);
}

void TimedItemBomb::TriggerIdle() {
    if (skeletonAnimation) skeletonAnimation->SetAnimation(0, animIdle, true);
}

void TimedItemBomb::TriggerWarning() {
    RecordItemEvent("BombWarning", *this, std::nullopt, Time);
    if (skeletonAnimation) skeletonAnimation->SetAnimation(0, animWarning, true);
    PlaySfx(AudioManager::SoundID::SFX_BOOM_WARNING);
}

void TimedItemBomb::TriggerExplode() {
    if (!IsActiveAndEnabled()) return;
    StartRoutine(Explode());
}

engine::Routine TimedItemBomb::Explode() {
    _isExploding = true;
    SetIndicatorActive(false);
    RecordItemEvent("OnBombTriggered", *this);
    OnBombTriggered.Invoke();
    engine::Weak<engine::TrackEntry> explode(PlayOnce(skeletonAnimation, 0, animExplode));
    co_await WaitTrackDone(explode.Get());
    co_await engine::WaitForSeconds(WAIT_AFTER_EXPLODE_ANIM);
    // A cat already cheering on its completed branch takes the bomb with it instead.
    Cat* cat = gameObject().Parent() ? gameObject().Parent()->GetComponent<Cat>() : nullptr;
    // Hide stops every routine, this one included, and starts Defuse. _isExploding is still set
    // here, which is what makes Hide raise OnBombExplosionAbandoned.
    if (cat && cat->IsFinished()) {
        Hide();
        co_return;
    }
    // From here on the explosion can't be called off. The flag is cleared before the event, so a
    // handler that hides the bomb does not report it as abandoned.
    _isExploding = false;
    RecordItemEvent("OnBombExploded", *this);
    OnBombExploded.Invoke();
    PlaySfx(AudioManager::SoundID::SFX_BOOM_EXPLODE);
    if (cat) cat->HideRenderer();
    // Only the skeleton goes; the item itself stays active so that this routine can see out
    // _waitForExplosion.
    SetSkeletonActive(false);
    if (psExplode) psExplode->Play();
    co_await engine::WaitForSeconds(_waitForExplosion);
    ReturnToPool();
}

void TimedItemBomb::Hide() {
    if (!gameObject().ActiveInHierarchy()) return;  // already pooled
    // Both flags are read before they change, since the report and the event below depend on the
    // old values. A second Hide during the defusing starts Defuse again but records no second
    // BombDefused.
    bool wasFinished = _isFinished;
    bool abandoned = _isExploding;
    _isFinished = true;
    _isExploding = false;
    // Has to come before Defuse starts, or it would stop that routine too.
    StopAllRoutines();
    if (!wasFinished) RecordItemEvent("BombDefused", *this, std::nullopt, Time);
    StartRoutine(Defuse());
    if (abandoned) OnBombExplosionAbandoned.Invoke();
}

engine::Routine TimedItemBomb::Defuse() {
    LeaveForItemMgr();
    SetSkeletonActive(false);
    SetIndicatorActive(false);
    auto* audio = AudioManager::Instance();
    if (audio->IsPlaying(AudioManager::SoundID::SFX_BOOM_WARNING, AudioManager::SoundType::SFX))
        audio->StopSound(AudioManager::SoundID::SFX_BOOM_WARNING, AudioManager::SoundType::SFX);
    // Stays 0 without a particle effect, so the bomb is pooled with no added delay.
    float wait = 0;
    if (psDeactive) {
        psDeactive->Play();
        wait = psDeactive->Duration;
    }
    co_await engine::WaitForSeconds(wait);
    ReturnToPool();
}

void TimedItemBomb::ReturnToPool() {
    gameObject().SetActive(false);
    if (auto* mgr = ItemMgr::Instance()) mgr->Return(this);
}

// The badge under the countdown number goes with the skeleton, since the number follows the overlay.
void TimedItemBomb::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void TimedItemBomb::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
