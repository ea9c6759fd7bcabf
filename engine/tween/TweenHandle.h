#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class TweenCore;
}  // namespace detail

// What a tween does when a loop ends and another begins.
enum class LoopType {
    Restart,      // jump back to the start value
    Yoyo,         // run backwards, then forwards again
    Incremental,  // carry on from the end value by the same change (sequences restart instead)
};

// Up to four floats: every tweened value (float, Vec2, Vec3, Color) travels through this.
struct TweenValue {
    float V[4] = {0, 0, 0, 0};
};

template <class T>
struct TweenValueTraits;
template <>
struct TweenValueTraits<float> {
    static TweenValue Pack(float v) { return {{v, 0, 0, 0}}; }
    static float Unpack(const TweenValue& v) { return v.V[0]; }
};
template <>
struct TweenValueTraits<Vec2> {
    static TweenValue Pack(Vec2 v) { return {{v.x, v.y, 0, 0}}; }
    static Vec2 Unpack(const TweenValue& v) { return {v.V[0], v.V[1]}; }
};
template <>
struct TweenValueTraits<Vec3> {
    static TweenValue Pack(Vec3 v) { return {{v.x, v.y, v.z, 0}}; }
    static Vec3 Unpack(const TweenValue& v) { return {v.V[0], v.V[1], v.V[2]}; }
};
template <>
struct TweenValueTraits<Color> {
    static TweenValue Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }
    static Color Unpack(const TweenValue& v) { return {v.V[0], v.V[1], v.V[2], v.V[3]}; }
};

// A cheap, copyable handle to a tween or a sequence. Every call stays safe after the tween has died:
// controls do nothing and queries answer as for a dead tween. A default-constructed handle is dead.
//
// Timing: a tween waits its delay, then runs its duration once per loop. It advances on the frames
// after the one it was created in, by Time::DeltaTime() (UnscaledDeltaTime() when it ignores the
// time scale), and completes on the first frame where the time since creation reaches
// delay + duration × loops; that frame sets exactly the end value (a yoyo with an even loop count:
// the start value). OnComplete runs once, then the tween is killed unless auto-kill is off.
//
// A tween with a target (SetTarget, or the transform's object for transform tweens) dies silently
// with it: once the target is destroyed the tween is removed without touching the target and none
// of its callbacks run.
class TweenBase {
public:
    // ---- controls (no-ops on a dead tween, and on a tween nested in a sequence) ----
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start (start values shown again) and playing; waits its delay again unless told not to.
    void Restart(bool includeDelay = true);
    // Back to the start (start values shown again) and paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end (end value, OnComplete). An endless loop ends at the end of its current loop.
    void Complete();
    // Stops it for good, after completing it if asked. OnKill runs (after OnComplete).
    void Kill(bool complete = false);
    // Moves to `position` seconds after the delay (loops included), showing the value there. Callbacks
    // between the old and the new position run when moving forwards.
    void Goto(float position, bool andPlay = false);

    // ---- queries ----
    bool IsActive() const;  // alive (not killed)
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsNested() const;  // part of a sequence, which controls it
    // Seconds after the delay, of all loops or of the current one. Duration excludes the delay too;
    // with endless loops Duration(true) is infinity.
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;
    const Object* Target() const;

    // A routine awaitable that ends on the first frame the tween is complete or dead.
    WaitFor WaitForCompletion() const;

    bool operator==(const TweenBase& o) const { return _core == o._core; }

    const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }

protected:
    TweenBase() = default;
    explicit TweenBase(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    void DoSetDelay(float seconds);
    void DoSetEase(Ease ease, float amplitude, float period);
    void DoSetEase(EaseFunction curve);
    void DoSetLoops(int count, LoopType type);
    void DoSetRelative(bool relative);
    void DoSetIgnoreTimeScale(bool ignore);
    void DoSetAutoKill(bool autoKill);
    void DoSetTarget(const Object* target);
    void DoOnStart(std::function<void()> fn);
    void DoOnUpdate(std::function<void()> fn);
    void DoOnStepComplete(std::function<void()> fn);
    void DoOnComplete(std::function<void()> fn);
    void DoOnKill(std::function<void()> fn);
    // Tweener-only; ignored by sequences.
    void DoFrom(bool relative);
    void DoFromValue(const TweenValue& from);
    void DoChangeStartValue(const TweenValue& from);
    void DoChangeEndValue(const TweenValue& to);
    TweenValue DoStartValue() const;
    TweenValue DoEndValue() const;

    std::shared_ptr<detail::TweenCore> _core;
};

// The fluent options every tween and sequence takes. Set them right after creating the tween, before
// its first frame; callbacks may be set at any time.
template <class Self>
class TweenOptions : public TweenBase {
public:
    Self& SetDelay(float seconds) { return DoSetDelay(seconds), self(); }
    // Back: `amplitude` is the overshoot. Elastic: amplitude and period.
    Self& SetEase(Ease ease) { return DoSetEase(ease, DefaultAmplitude(ease), EASE_DEFAULT_PERIOD), self(); }
    Self& SetEase(Ease ease, float amplitude, float period = EASE_DEFAULT_PERIOD) {
        return DoSetEase(ease, amplitude, period), self();
    }
    // A custom curve (a lambda, or a KeyCurve).
    Self& SetEase(EaseFunction curve) { return DoSetEase(std::move(curve)), self(); }
    // `count` loops in all (1 plays once); -1 loops without end.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) { return DoSetLoops(count, type), self(); }
    // The end value is an offset from the start value taken when the tween starts.
    Self& SetRelative(bool relative = true) { return DoSetRelative(relative), self(); }
    // Runs on real time, unaffected by the time scale.
    Self& SetIgnoreTimeScale(bool ignore = true) { return DoSetIgnoreTimeScale(ignore), self(); }
    // With auto-kill off a completed tween stays (paused at its end) for Restart or Rewind.
    Self& SetAutoKill(bool autoKill) { return DoSetAutoKill(autoKill), self(); }
    // The object the tween belongs to: Tweens::Kill(target) reaches it, and it dies with the target.
    Self& SetTarget(const Object* target) { return DoSetTarget(target), self(); }

    // After the delay, each time the tween (re)starts.
    Self& OnStart(std::function<void()> fn) { return DoOnStart(std::move(fn)), self(); }
    // Every frame the tween moves, after the new value is set.
    Self& OnUpdate(std::function<void()> fn) { return DoOnUpdate(std::move(fn)), self(); }
    // At the end of every loop (the last one included).
    Self& OnStepComplete(std::function<void()> fn) { return DoOnStepComplete(std::move(fn)), self(); }
    Self& OnComplete(std::function<void()> fn) { return DoOnComplete(std::move(fn)), self(); }
    // When killed by any means (auto-kill after completing included), but not when its target died.
    Self& OnKill(std::function<void()> fn) { return DoOnKill(std::move(fn)), self(); }

protected:
    using TweenBase::TweenBase;
    Self& self() { return static_cast<Self&>(*this); }
};

// Any tween or sequence, with the common options. Every typed handle converts to it, which is what a
// component keeps in a field: `Tween _shakeTween;`.
class Tween : public TweenOptions<Tween> {
public:
    Tween() = default;
    Tween(const TweenBase& other) : TweenOptions<Tween>(other.Core()) {}  // NOLINT: implicit by design
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenOptions<Tween>(std::move(core)) {}
};

// A tween of one value of type T (float, Vec2, Vec3 or Color) from a start to an end value.
template <class T>
class Tweener : public TweenOptions<Tweener<T>> {
    using Traits = TweenValueTraits<T>;

public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<detail::TweenCore> core) : TweenOptions<Tweener<T>>(std::move(core)) {}

    // Turns it around: the target jumps to the given end value now (the current value plus it, when
    // relative) and tweens back to the value it has now.
    Tweener& From(bool relative = false) { return this->DoFrom(relative), *this; }
    // Starts from `from` (applied now) and goes to the given end value.
    Tweener& From(T from) { return this->DoFromValue(Traits::Pack(from)), *this; }
    // Replaces the start value (not applied until the tween moves).
    Tweener& ChangeStartValue(T from) { return this->DoChangeStartValue(Traits::Pack(from)), *this; }
    Tweener& ChangeEndValue(T to) { return this->DoChangeEndValue(Traits::Pack(to)), *this; }

    // The start value is taken when the tween starts (or by From); before that it reads T{}.
    T StartValue() const { return Traits::Unpack(this->DoStartValue()); }
    T EndValue() const { return Traits::Unpack(this->DoEndValue()); }
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, ease over its whole timeline,
// callbacks, nesting in another sequence). Build it before its first frame: adding to a sequence that
// has started is refused with an error. A tween added to a sequence is controlled by it from then on;
// its own delay counts as part of its slot, endless loops count as one loop.
class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenOptions<Sequence>(std::move(core)) {}

    // After everything added so far.
    Sequence& Append(const TweenBase& tween);
    // At the start of the previous Append, Prepend, Insert or Join.
    Sequence& Join(const TweenBase& tween);
    // At `atPosition` seconds; may run alongside others and may lengthen the sequence.
    Sequence& Insert(float atPosition, const TweenBase& tween);
    // Before everything, pushing the rest later.
    Sequence& Prepend(const TweenBase& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atPosition, std::function<void()> fn);
};

}  // namespace engine
