#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/anim/TrackEntry.h"

namespace engine {

// Plays animations of one skeleton on numbered tracks. Higher tracks are applied over lower ones.
// Notifications are delivered after the call that caused them has finished its bookkeeping, so a
// handler may set, add or clear animations itself.
class AnimationState {
public:
    static constexpr int MAX_TRACKS = 16;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces what the track plays (ending the current and any queued entries). An unknown name
    // logs an error (once per name) and returns nullptr; the track is left as it was.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Queues an animation after the last one of the track: it starts `delay` seconds after that
    // one completes (its first loop, for a looping one). On an empty track it starts after
    // `delay` seconds.
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    // Fades the track back to the pose below it (the setup pose on track 0) over mixDuration.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
    void ClearTrack(int track);
    void ClearTracks();

    TrackEntry* GetCurrent(int track) const;

    // Cross-fade used when one animation replaces another; DefaultMix unless SetMix gave one.
    float DefaultMix = 0;
    void SetMix(std::string_view from, std::string_view to, float duration);
    float GetMix(const Animation& from, const Animation& to) const;

    float TimeScale = 1;

    void Update(float delta);
    // Poses the skeleton from what the tracks play, over whatever pose the skeleton has.
    void Apply(Skeleton& skeleton) const;

    const SkeletonData& Data() const { return *_data; }

    // Every entry's notifications, raised after the entry's own.
    Event<TrackEntry&> OnStart;
    Event<TrackEntry&> OnComplete;
    Event<TrackEntry&> OnEnd;
    Event<TrackEntry&, const AnimationEvent&> OnEvent;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
    };
    enum class Note { Start, Complete, End, Event };
    struct Pending {
        Note note;
        TrackEntry* entry;
        AnimationEvent event;
    };
    class Batch;

    const Animation* Find(std::string_view name);
    Track* TrackAt(int index, bool create);
    TrackEntry* Set(int track, const Animation& animation, bool loop, float mix, bool explicitMix);
    TrackEntry* Add(int track, const Animation& animation, bool loop, float delay, float mix,
                    bool explicitMix);
    void Begin(Track& track, std::unique_ptr<TrackEntry> entry);
    void EndEntry(std::unique_ptr<TrackEntry> entry);
    void Dispose(std::unique_ptr<TrackEntry> entry);
    void Advance(TrackEntry& entry, double delta);
    void QueueEvents(TrackEntry& entry, double cycleStart, double from, double to);
    void Notify(Note note, TrackEntry& entry, const AnimationEvent* event = nullptr);
    void Flush();
    void ApplyEntry(const TrackEntry& entry, Skeleton& skeleton) const;

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    std::map<std::pair<std::string, std::string>, float, std::less<>> _mixes;
    std::vector<std::string> _reportedMissing;
    std::vector<Pending> _pending;
    std::vector<std::unique_ptr<TrackEntry>> _disposed;
    int _depth = 0;
    bool _flushing = false;
    Animation _empty;
};

}  // namespace engine
