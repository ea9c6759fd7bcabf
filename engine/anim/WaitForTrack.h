#pragma once

#include "engine/anim/TrackEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Resumes a routine once the entry completes (its next loop end, counted from now) or ends
// (replaced or cleared). An entry that is gone, or none at all, counts as ended: the routine goes on
// at the next frame rather than waiting forever.
inline WaitFor WaitForTrack(TrackEntry* entry) {
    if (!entry) return NextFrame();
    Weak<TrackEntry> weak(entry);
    int loops = entry->CompletedLoops();
    return WaitFor{[weak, loops] {
        TrackEntry* e = weak.Get();
        return !e || e->IsEnded() || e->CompletedLoops() > loops;
    }};
}

// Resumes once the entry has ended (or is gone).
inline WaitFor WaitForTrackEnd(TrackEntry* entry) {
    if (!entry) return NextFrame();
    Weak<TrackEntry> weak(entry);
    return WaitFor{[weak] {
        TrackEntry* e = weak.Get();
        return !e || e->IsEnded();
    }};
}

}  // namespace engine
