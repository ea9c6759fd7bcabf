#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationState;

// One animation played on a track. The state owns it; it lives until it has been replaced or
// cleared and has finished mixing out. Keep a Weak<TrackEntry> to refer to it across frames.
//
// Notifications: OnStart when it begins playing, OnComplete each time the animation reaches its end
// (every loop for a looping entry, once for the others, which then hold their last frame), OnEnd
// once when it is replaced or cleared, and OnEvent for each named key it passes.
class TrackEntry : public Object {
public:
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const Animation& GetAnimation() const { return *_animation; }
    const std::string& AnimationName() const { return _animation->Name; }
    int TrackIndex() const { return _track; }

    bool Loop = false;
    // Multiplies the state's time scale; 0 holds the current frame (a frozen cat).
    float TimeScale = 1;
    // Seconds of cross-fade from the entry it replaced.
    float MixDuration = 0;

    // Seconds this entry has played, in its own scaled time.
    double TrackTime() const { return _trackTime; }
    void SetTrackTime(double seconds) { _trackTime = seconds < 0 ? 0 : seconds; }
    // Where in the animation it is: wrapped for a looping entry, held at the end otherwise.
    float AnimationTime() const;
    float Duration() const { return _animation->Duration; }
    // Seconds before a queued entry takes over, counted once the previous one has completed.
    float Delay() const { return _delay; }

    int CompletedLoops() const { return _completedLoops; }
    bool IsComplete() const { return _completedLoops > 0; }
    bool HasStarted() const { return _started; }
    bool IsEnded() const { return _ended; }
    // Weight of this entry against the one it replaced, 0 .. 1.
    float MixAlpha() const;
    TrackEntry* MixingFrom() const { return _mixingFrom.get(); }

    Event<TrackEntry&> OnStart;
    Event<TrackEntry&> OnComplete;
    Event<TrackEntry&> OnEnd;
    Event<TrackEntry&, const AnimationEvent&> OnEvent;

private:
    friend class AnimationState;
    TrackEntry(const Animation& animation, int track, bool loop)
        : Loop(loop), _animation(&animation), _track(track) {}

    const Animation* _animation;
    int _track;
    double _trackTime = 0;
    double _mixTime = 0;
    float _delay = 0;
    int _completedLoops = 0;
    bool _started = false;
    bool _ended = false;
    std::unique_ptr<TrackEntry> _mixingFrom;
};

}  // namespace engine
