#pragma once

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrackEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Velloran {

// Resumes once a one-shot entry has completed or ended, counting a completion that happened
// before the wait started; a missing entry (unknown animation, no skeleton) goes on next frame.
inline engine::WaitFor WaitTrackDone(engine::TrackEntry* entry) {
    if (!entry) return engine::NextFrame();
    engine::Weak<engine::TrackEntry> weak(entry);
    return engine::WaitFor{[weak] {
        engine::TrackEntry* e = weak.Get();
        return !e || e->IsEnded() || e->IsComplete();
    }};
}

// Plays `name` once on `track`; null without a skeleton.
inline engine::TrackEntry* PlayOnce(engine::SkeletonAnimation* skeleton, int track, const std::string& name) {
    return skeleton ? skeleton->SetAnimation(track, name, false) : nullptr;
}

}  // namespace Velloran
