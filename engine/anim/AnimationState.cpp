/*
 * Runs a queue of animations per track and writes the resulting pose into a skeleton. Update moves
 * the clocks, finishes fades and starts queued entries, while Apply only reads that state, so a
 * frame needs Update first and then Apply. Public calls that change playback open a Batch, and
 * whatever they notify collects in _pending until the outermost Batch closes and Flush delivers
 * it. Entries taken off a track wait in _disposed until that delivery is over, because pending
 * notifications hold raw pointers to them.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Frame times add up in floating point; an end reached within this counts as reached.
constexpr double EPSILON = 1e-5;
// A huge time step on a short looping animation fires at most this many loops of notifications.
constexpr long MAX_LOOPS_PER_UPDATE = 100;

// Brings an angle into [-180, 180). For 350, fmod(530, 360) is 170 and the result is -10; the
// extra turn is added because fmod keeps the sign of a negative input.
float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

struct BonePose {
    float x, y, rotation, scaleX, scaleY;
};

}  // namespace

// Maps the ever-growing track time to a moment inside the animation. At track time 2.5 with a
// duration of 1, a looping entry samples 0.5 and any other holds 1. Zero duration is handled
// first, since fmod by zero gives NaN.
float TrackEntry::AnimationTime() const {
    double d = _animation->Duration;
    if (d <= 0) return 0;
    if (!Loop) return static_cast<float>(std::min(_trackTime, d));
    return static_cast<float>(std::fmod(_trackTime, d));
}

// Weight of this entry against the one it fades from: 0.1 s into a 0.4 s mix gives 0.25. Without
// an outgoing entry or a mix duration it is 1 at once.
float TrackEntry::MixAlpha() const {
    if (!_mixingFrom || MixDuration <= 0) return 1;
    return static_cast<float>(std::min(1.0, _mixTime / MixDuration));
}

// Counts nested calls so that notifications go out once the outermost call is done.
class AnimationState::Batch {
public:
    explicit Batch(AnimationState& s) : _s(s) { ++_s._depth; }
    ~Batch() {
        if (--_s._depth == 0) _s.Flush();
    }

private:
    AnimationState& _s;
};

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // The empty animation has no keys and zero duration, so applying it leaves the pose below
    // untouched. Its name also takes part in GetMix when a real animation follows it.
    _empty.Name = "<empty>";
}

AnimationState::~AnimationState() {
    // Nobody is told: the owner is going away, and holders of a Weak<TrackEntry> see it expire.
    _pending.clear();
}

const Animation* AnimationState::Find(std::string_view name) {
    if (const Animation* a = _data->FindAnimation(name)) return a;
    if (std::find(_reportedMissing.begin(), _reportedMissing.end(), name) == _reportedMissing.end()) {
        _reportedMissing.emplace_back(name);
        Log::Error("Skeleton '{}' has no animation '{}'", _data->Name, name);
    }
    return nullptr;
}

AnimationState::Track* AnimationState::TrackAt(int index, bool create) {
    if (index < 0 || index >= MAX_TRACKS) {
        Log::Error("Skeleton '{}': track {} is out of range 0..{}", _data->Name, index, MAX_TRACKS - 1);
        return nullptr;
    }
    if (static_cast<std::size_t>(index) >= _tracks.size()) {
        if (!create) return nullptr;
        // Growing the list may move the Track objects, so no Track reference may be held across
        // this call. The entries themselves sit behind unique_ptr and keep their addresses.
        _tracks.resize(index + 1);
    }
    return &_tracks[index];
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[track].current.get();
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
    _mixes.insert_or_assign({std::string(from), std::string(to)}, duration);
}

// The pair is ordered: a mix set for a to b does not apply to b to a.
float AnimationState::GetMix(const Animation& from, const Animation& to) const {
    auto it = _mixes.find(std::pair<std::string, std::string>(from.Name, to.Name));
    return it != _mixes.end() ? it->second : DefaultMix;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    Batch batch(*this);
    const Animation* a = Find(name);
    // The name is looked up first, so an unknown one does not grow the track list.
    if (!a || !TrackAt(track, true)) return nullptr;
    return Set(track, *a, loop, 0, false);
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    Batch batch(*this);
    const Animation* a = Find(name);
    if (!a || !TrackAt(track, true)) return nullptr;
    return Add(track, *a, loop, delay, 0, false);
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    Batch batch(*this);
    if (!TrackAt(track, true)) return nullptr;
    return Set(track, _empty, false, mixDuration, true);
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    Batch batch(*this);
    if (!TrackAt(track, true)) return nullptr;
    return Add(track, _empty, false, delay, mixDuration, true);
}

// The caller must have created the track through TrackAt, as the index is not checked here. Queued
// entries that never started still get an End, without a Start before it.
TrackEntry* AnimationState::Set(int index, const Animation& animation, bool loop, float mix,
                                bool explicitMix) {
    Track& track = _tracks[index];
    while (!track.queue.empty()) {
        EndEntry(std::move(track.queue.front()));
        track.queue.pop_front();
    }
    auto entry = std::unique_ptr<TrackEntry>(new TrackEntry(animation, index, loop));
    if (track.current)
        entry->MixDuration = explicitMix ? mix : GetMix(track.current->GetAnimation(), animation);
    TrackEntry* raw = entry.get();
    Begin(track, std::move(entry));
    return raw;
}

TrackEntry* AnimationState::Add(int index, const Animation& animation, bool loop, float delay, float mix,
                                bool explicitMix) {
    Track& track = _tracks[index];
    // Nothing to wait for, so the entry starts within this call instead of at the next Update.
    if (!track.current && track.queue.empty() && delay <= 0)
        return Set(index, animation, loop, mix, explicitMix);
    auto entry = std::unique_ptr<TrackEntry>(new TrackEntry(animation, index, loop));
    // A negative delay counts as zero, so an entry cannot be timed to start before the one ahead
    // has played through.
    entry->_delay = std::max(0.0f, delay);
    // The mix is chosen against the entry that will be playing when this one's turn comes. With A
    // playing and B queued, adding C takes the mix for B to C.
    const TrackEntry* previous = !track.queue.empty() ? track.queue.back().get() : track.current.get();
    if (previous) entry->MixDuration = explicitMix ? mix : GetMix(previous->GetAnimation(), animation);
    TrackEntry* raw = entry.get();
    track.queue.push_back(std::move(entry));
    return raw;
}

// Makes an entry current and keeps the replaced one as its fade source. The old entry's End is
// queued before the new one's Start. That End is its only one: when the fade finishes, Dispose
// removes it silently.
void AnimationState::Begin(Track& track, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry> old = std::move(track.current);
    TrackEntry* raw = entry.get();
    track.current = std::move(entry);
    if (old) {
        // Only one level of cross-fade: whatever the old entry was fading from is dropped.
        if (old->_mixingFrom) Dispose(std::move(old->_mixingFrom));
        Notify(Note::End, *old);
        old->_ended = true;
        raw->_mixingFrom = std::move(old);
    }
    raw->_started = true;
    Notify(Note::Start, *raw);
}

void AnimationState::ClearTrack(int index) {
    Batch batch(*this);
    if (index < 0 || static_cast<std::size_t>(index) >= _tracks.size()) return;
    Track& track = _tracks[index];
    while (!track.queue.empty()) {
        EndEntry(std::move(track.queue.front()));
        track.queue.pop_front();
    }
    if (track.current) {
        // The fade source already had its End when it was replaced, so it is disposed of without
        // another.
        if (track.current->_mixingFrom) Dispose(std::move(track.current->_mixingFrom));
        EndEntry(std::move(track.current));
    }
}

void AnimationState::ClearTracks() {
    // This outer batch holds back the notifications of the nested ClearTrack calls until all
    // tracks are empty.
    Batch batch(*this);
    for (std::size_t i = 0; i < _tracks.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::EndEntry(std::unique_ptr<TrackEntry> entry) {
    Notify(Note::End, *entry);
    entry->_ended = true;
    Dispose(std::move(entry));
}

void AnimationState::Dispose(std::unique_ptr<TrackEntry> entry) {
    if (entry->_mixingFrom) Dispose(std::move(entry->_mixingFrom));
    // Freed after the notifications are out, so handlers still see a live entry.
    _disposed.push_back(std::move(entry));
}

// Copies the event but keeps only a pointer to the entry, which therefore has to stay alive until
// Flush has delivered the note.
void AnimationState::Notify(Note note, TrackEntry& entry, const AnimationEvent* event) {
    _pending.push_back({note, &entry, event ? *event : AnimationEvent{}});
}

void AnimationState::Flush() {
    if (_flushing) return;
    _flushing = true;
    ++_depth;  // calls made by handlers queue behind what is being delivered
    // Handlers may append to _pending while this runs, so the loop goes by index and reads the
    // size again each time. Iterators would not survive a reallocation.
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        // A copy, because a handler that queues more notes can move the vector's storage while
        // p.event is still being passed around.
        Pending p = _pending[i];
        TrackEntry& e = *p.entry;
        switch (p.note) {
            case Note::Start:
                e.OnStart.Invoke(e);
                OnStart.Invoke(e);
                break;
            case Note::Complete:
                e.OnComplete.Invoke(e);
                OnComplete.Invoke(e);
                break;
            case Note::End:
                e.OnEnd.Invoke(e);
                OnEnd.Invoke(e);
                break;
            case Note::Event:
                e.OnEvent.Invoke(e, p.event);
                OnEvent.Invoke(e, p.event);
                break;
        }
    }
    _pending.clear();
    --_depth;
    _flushing = false;
    // Comes after _pending is emptied, since its notes may point at these entries.
    _disposed.clear();
}

void AnimationState::QueueEvents(TrackEntry& entry, double cycleStart, double from, double to) {
    // Keys at animation time t fire when the track time passes cycleStart + t: after `from`, up to
    // and including `to`. The very start of an entry (from = 0) includes the keys at 0.
    for (const auto& ev : entry.GetAnimation().Events) {
        double at = cycleStart + ev.Time;
        // Relies on the events being sorted by time. The same tolerance is used at both ends of
        // the window, so a key just past `to` fires now and is left out when `to` becomes the next
        // call's `from`.
        if (at > to + EPSILON) break;
        if (from <= 0 || at > from + EPSILON) Notify(Note::Event, entry, &ev);
    }
}

// Moves one entry's clock and queues the events and completions it passes. The clock moves even
// for an entry holding its last frame, because Update compares it with the delay of the next
// queued entry.
void AnimationState::Advance(TrackEntry& e, double delta) {
    double duration = e.Duration();
    double prev = e._trackTime;
    double next = prev + delta;
    e._trackTime = next;
    if (duration <= 0) {
        // Nothing to play through: it completes on its first update, once.
        if (e._completedLoops == 0) {
            QueueEvents(e, 0, 0, 0);
            ++e._completedLoops;
            Notify(Note::Complete, e);
        }
        return;
    }
    if (delta <= 0) return;
    if (!e.Loop) {
        if (e._completedLoops > 0) return;  // holds its last frame
        QueueEvents(e, 0, prev, std::min(next, duration));
        // Ten steps of 0.1 may add up to slightly less than 1, and the tolerance still completes a
        // 1 s animation on the tenth.
        if (next + EPSILON >= duration) {
            ++e._completedLoops;
            Notify(Note::Complete, e);
        }
        return;
    }
    // Loop numbers the step starts and ends in. With duration 1, a step from 0.9 to 2.1 covers
    // loops 0 to 2: completions fire at 1 and 2, and loop 2 only queues its events up to 2.1.
    long first = static_cast<long>(std::floor((prev + EPSILON) / duration));
    long last = static_cast<long>(std::floor((next + EPSILON) / duration));
    if (last - first > MAX_LOOPS_PER_UPDATE) {
        // Loops beyond the cap are counted but not notified. If a step spans 250 loops, 150 are
        // added here and the last 100 go through the loop below, so the total stays right.
        e._completedLoops += static_cast<int>(last - first - MAX_LOOPS_PER_UPDATE);
        first = last - MAX_LOOPS_PER_UPDATE;
        prev = first * duration;
    }
    for (long c = first; c <= last; ++c) {
        double start = c * duration;
        // Events are queued before the loop's Complete, so handlers hear them in playing order.
        QueueEvents(e, start, prev, std::min(next, start + duration));
        double end = start + duration;
        if (end > prev + EPSILON && end <= next + EPSILON) {
            ++e._completedLoops;
            Notify(Note::Complete, e);
        }
    }
}

void AnimationState::Update(float delta) {
    Batch batch(*this);
    double scaled = static_cast<double>(delta) * TimeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Track& track = _tracks[i];
        if (!track.current) {
            if (track.queue.empty()) continue;
            TrackEntry& next = *track.queue.front();
            // With nothing playing, the delay itself is the countdown, run at the state's
            // TimeScale.
            next._delay -= static_cast<float>(scaled);
            if (next._delay > EPSILON) continue;
            auto entry = std::move(track.queue.front());
            track.queue.pop_front();
            Begin(track, std::move(entry));
            continue;  // it starts playing from the next update
        }
        TrackEntry& current = *track.current;
        Advance(current, scaled * current.TimeScale);
        if (TrackEntry* from = current._mixingFrom.get()) {
            // The outgoing entry only has its clock moved. It bypasses Advance, so it raises no
            // events or completions while fading out.
            from->_trackTime += scaled * from->TimeScale;
            current._mixTime += scaled;
            // A mix duration of zero gives weight 1, so the outgoing entry then goes at the first
            // update.
            if (current.MixAlpha() >= 1) Dispose(std::move(current._mixingFrom));
        }
        if (!track.queue.empty()) {
            TrackEntry& next = *track.queue.front();
            // Measured on the current entry's own clock: a 2 s animation followed by a delay of
            // 0.5 is due at 2.5, and that entry's TimeScale stretches the delay too. At most one
            // queued entry starts here per update, and time past the due point is not passed on to
            // it.
            double due = current.Duration() + next._delay;
            if (current.IsComplete() && current._trackTime >= due - EPSILON) {
                auto entry = std::move(track.queue.front());
                track.queue.pop_front();
                Begin(track, std::move(entry));
            }
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Compares identity, not names, because the keys address bones and slots by index into exactly
    // this data.
    if (&skeleton.Data() != _data.get()) {
        Log::Error("Animation state of '{}' applied to skeleton '{}'", _data->Name, skeleton.Data().Name);
        return;
    }
    // Goes from low to high, so a property keyed on a higher track overwrites the lower track's
    // value.
    for (auto& track : _tracks)
        if (track.current) ApplyEntry(*track.current, skeleton);
}

// Writes the entry's keyed properties and leaves the others as they were. During a fade it calls
// itself once for the outgoing entry; Begin allows one level of fading, so the recursion ends
// there.
void AnimationState::ApplyEntry(const TrackEntry& entry, Skeleton& skeleton) const {
    auto& bones = skeleton.Bones();
    auto& slots = skeleton.Slots();
    float alpha = entry.MixAlpha();
    bool mixing = entry._mixingFrom && alpha < 1;
    std::vector<BonePose> fromBones;
    std::vector<Slot> fromSlots;
    if (mixing) {
        // Pose of the outgoing entry over the same base, then blend towards the incoming one.
        std::vector<BonePose> baseBones;
        std::vector<Slot> baseSlots = slots;
        baseBones.reserve(bones.size());
        for (auto& b : bones) baseBones.push_back({b.X, b.Y, b.Rotation, b.ScaleX, b.ScaleY});
        ApplyEntry(*entry._mixingFrom, skeleton);
        fromBones.reserve(bones.size());
        for (auto& b : bones) fromBones.push_back({b.X, b.Y, b.Rotation, b.ScaleX, b.ScaleY});
        fromSlots = slots;
        // Puts the base pose back before the incoming entry is applied. Otherwise properties it
        // does not key would keep the outgoing values, and a fade to the empty animation would
        // never leave the old pose.
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const BonePose& p = baseBones[i];
            bones[i].X = p.x, bones[i].Y = p.y, bones[i].Rotation = p.rotation;
            bones[i].ScaleX = p.scaleX, bones[i].ScaleY = p.scaleY;
        }
        slots = baseSlots;
    }

    const Animation& anim = entry.GetAnimation();
    float time = entry.AnimationTime();
    // Left empty when there is no fade, which the emptiness test further down uses to skip the
    // marking.
    std::vector<bool> keyedAttachment(mixing ? slots.size() : 0, false);
    for (const auto& bt : anim.Bones) {
        Bone& bone = bones[bt.Bone];
        const BoneData& setup = *bone.Data;
        if (!bt.Translate.Empty()) {
            Vec2 v = Sample(bt.Translate, time);
            // Built from the setup pose and not from the current value, so tracks replace each
            // other's offsets instead of adding them up.
            bone.X = setup.X + v.x;
            bone.Y = setup.Y + v.y;
        }
        if (!bt.Rotate.Empty()) bone.Rotation = setup.Rotation + Sample(bt.Rotate, time);
        if (!bt.Scale.Empty()) {
            Vec2 v = Sample(bt.Scale, time);
            bone.ScaleX = setup.ScaleX * v.x;
            bone.ScaleY = setup.ScaleY * v.y;
        }
    }
    for (const auto& st : anim.Slots) {
        Slot& slot = slots[st.Slot];
        if (!st.Attachment.Empty()) {
            slot.Attachment = Sample(st.Attachment, time);
            if (!keyedAttachment.empty()) keyedAttachment[st.Slot] = true;
        }
        if (!st.Tint.Empty()) slot.Tint = Sample(st.Tint, time);
    }

    if (!mixing) return;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BonePose& f = fromBones[i];
        Bone& b = bones[i];
        b.X = Lerp(f.x, b.X, alpha);
        b.Y = Lerp(f.y, b.Y, alpha);
        // Turns the short way round. From 170 to -170 the difference of -340 wraps to 20, so
        // halfway is 180 and not 0.
        b.Rotation = f.rotation + WrapDegrees(b.Rotation - f.rotation) * alpha;
        b.ScaleX = Lerp(f.scaleX, b.ScaleX, alpha);
        b.ScaleY = Lerp(f.scaleY, b.ScaleY, alpha);
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Attachments cannot blend: the incoming entry's keys win, else the outgoing pose stays
        // until the fade is over.
        if (!keyedAttachment[i]) slots[i].Attachment = fromSlots[i].Attachment;
        slots[i].Tint = Lerp(fromSlots[i].Tint, slots[i].Tint, alpha);
    }
}

}  // namespace engine
