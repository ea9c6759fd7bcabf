/*
 * Runs track 0 of a cat's skeleton in one of two ways: a routine that keeps choosing random
 * one-shot idles, or a single looping pose. Switching pose stops the routine first, so that it
 * cannot put an idle over the new pose. The chosen name is kept even without a usable skeleton,
 * which lets Reapply start it later.
 */
#include "core/CatAnimation.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void CatAnimation::Awake() {
    _skeleton = gameObject().GetComponent<engine::SkeletonAnimation>();
}

void CatAnimation::OnEnable() {
    StartRoutine(IdleLoop());
}

engine::Routine CatAnimation::IdleLoop() {
    while (true) {
        const std::string& name = engine::Random::Value() < 0.5f ? animIdle : animIdle2;
        engine::TrackEntry* entry = SetTrack0(name, false);
        if (entry) {
            // Done when the entry completes or something else took the track.
            co_await engine::WaitUntil([this, entry] {
                engine::TrackEntry* current = _skeleton ? _skeleton->State().GetCurrent(0) : nullptr;
                // The comparison comes first, so an entry that has already left the track is not
                // read.
                return current != entry || entry->IsComplete();
            });
        } else {
            // No skeleton to play it on: keep the same rhythm.
            co_await engine::WaitForSeconds(1.0);
        }
    }
}

void CatAnimation::PlayIdleAnim() {
    StopAllRoutines();
    // An inactive cat starts no routine here; OnEnable starts the idle loop when it comes back.
    if (IsActiveAndEnabled()) StartRoutine(IdleLoop());
}

void CatAnimation::PlayLandAnim() {
    PlayIdleAnim();
}
void CatAnimation::PlayCheerAnim() {
    PlayLooping(animCheer);
}
void CatAnimation::PlayJumpAnim() {
    PlayLooping(animJump);
}
void CatAnimation::PlaySelectAnim() {
    PlayLooping(animSelect);
}
void CatAnimation::PlaySleepAnim() {
    PlayLooping(animSleep);
}

void CatAnimation::StopAnim(bool flag) {
    // Remembered as well as applied, so that SetTrack0 also freezes an animation that begins
    // during the hold.
    _held = flag;
    if (!_skeleton) return;
    if (engine::TrackEntry* e = _skeleton->State().GetCurrent(0)) e->TimeScale = flag ? 0.f : 1.f;
}

void CatAnimation::Reapply() {
    if (_current.empty()) return;
    // An idle step ends when its track entry is replaced; the loop then picks the next idle.
    bool idle = _current == animIdle || _current == animIdle2;
    SetTrack0(_current, !idle);
}

void CatAnimation::PlayLooping(const std::string& name) {
    StopAllRoutines();
    SetTrack0(name, true);
}

engine::TrackEntry* CatAnimation::SetTrack0(const std::string& name, bool loop) {
    _current = name;
    if (!_skeleton || !_skeleton->IsValid()) return nullptr;
    engine::TrackEntry* entry = _skeleton->SetAnimation(0, name, loop);
    if (entry && _held) entry->TimeScale = 0;
    return entry;
}
