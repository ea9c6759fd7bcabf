#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Transform;
}

// The state behind a tween handle. Only the tween library itself includes this.
namespace engine::detail {

// Frame times are floats summed up; this much slack keeps a tween from ending a frame late.
inline constexpr double TWEEN_EPSILON = 1e-5;

class TweenCore {
public:
    explicit TweenCore(bool isSequence);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    const bool IsSequence;

    // ---- settings ----
    double Delay = 0;
    double LoopDuration = 0;
    int LoopCount = 1;  // -1: endless
    LoopType Loop = LoopType::Restart;
    Ease EaseType = DEFAULT_EASE;
    float Amplitude = EASE_DEFAULT_OVERSHOOT;
    float Period = EASE_DEFAULT_PERIOD;
    EaseFunction CustomEase;
    bool IgnoreTimeScale = false;
    bool AutoKill = true;
    bool Relative = false;
    const Object* Target = nullptr;
    std::shared_ptr<bool> TargetAlive;  // from SetTarget
    std::shared_ptr<bool> TouchAlive;   // the object whose memory the tween writes (a transform's)
    std::function<void()> OnStart, OnUpdate, OnStepComplete, OnComplete, OnKill;

    // ---- state ----
    double Position = 0;  // seconds since the tween began its delay, loops included
    int RenderedLoop = 0;
    bool Playing = true;
    bool Started = false;  // the delay is over and OnStart has run
    bool Completed = false;
    bool Killed = false;
    bool Nested = false;
    std::int64_t StartFrame = 0;  // does not move on the frame it was created or restarted in
    std::uint32_t Generation = 0;

    double FullDuration() const;
    int CompletedLoops() const;
    float EaseAt(float progress) const;
    bool SelfAlive() const { return (!TargetAlive || *TargetAlive) && (!TouchAlive || *TouchAlive); }
    virtual bool TreeAlive() const { return SelfAlive(); }
    virtual bool Touches(const Object* target) const { return Target == target; }

    // Forwards (callbacks when `fire`); moving backwards falls through to ResetTo.
    void MoveTo(double position, bool fire);
    // Shows the state at `position` without callbacks; before the delay's end it is not started.
    void ResetTo(double position);
    void CompleteNow();
    // Marks it and everything nested in it killed; runs OnKill when `fire`.
    void KillNow(bool fire);
    // Drops every callback (breaking handle cycles); only when no callback of it can be running.
    virtual void ClearCallbacks();

    virtual void SetLoops(int count, LoopType type);

    // Tweener values; sequences ignore these.
    virtual void From(bool /*relative*/) {}
    virtual void FromValue(const TweenValue& /*from*/) {}
    virtual void ChangeStart(const TweenValue& /*from*/) {}
    virtual void ChangeEnd(const TweenValue& /*to*/) {}
    virtual TweenValue StartValue() const { return {}; }
    virtual TweenValue EndValue() const { return {}; }

protected:
    // Takes start values when first started.
    virtual void Capture() {}
    // Shows the state `time` seconds into loop `loop`.
    virtual void Render(double time, int loop, bool fire) = 0;
    // A loop ran to its end (before OnStepComplete).
    virtual void LoopEnded() {}
    // A restart-type loop begins again from its start.
    virtual void Rearm() {}
    bool Interrupted(std::uint32_t generation) const { return Killed || generation != Generation; }

private:
    bool _completing = false;
};

// Which property a tweener writes.
enum class TweenProperty {
    Custom,
    Virtual,  // fixed start value, setter only
    Position,
    PositionX,
    PositionY,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    Rotation,
    LocalRotation,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    Jump,
    LocalJump,
};

class TweenerCore : public TweenCore {
public:
    TweenerCore(TweenProperty property, Transform* transform, const TweenValue& end, float duration);

    std::function<TweenValue()> Getter;
    std::function<void(const TweenValue&)> Setter;
    float JumpPower = 0;
    int JumpCount = 1;

    void From(bool relative) override;
    void FromValue(const TweenValue& from) override;
    void ChangeStart(const TweenValue& from) override;
    void ChangeEnd(const TweenValue& to) override;
    TweenValue StartValue() const override { return _start; }
    TweenValue EndValue() const override { return _captured ? _end : _givenEnd; }
    void ClearCallbacks() override;

    // The value at eased progress `e` of loop `loop` (pure, for tests and for rendering).
    TweenValue ValueAt(float e, int loop) const;

protected:
    void Capture() override;
    void Render(double time, int loop, bool fire) override;

private:
    TweenValue Read() const;
    void Write(const TweenValue& v);
    void SetEnds(const TweenValue& start, const TweenValue& end);

    TweenProperty _property;
    Transform* _transform;
    TweenValue _givenEnd;
    TweenValue _start, _end, _change;
    bool _captured = false;
};

// A call after a wait: delayed calls and the callbacks of a sequence.
class CallbackCore : public TweenCore {
public:
    CallbackCore(float seconds, std::function<void()> action);
    void ClearCallbacks() override;

protected:
    void Render(double, int, bool) override {}
    void LoopEnded() override;

private:
    std::function<void()> _action;
};

class SequenceCore : public TweenCore {
public:
    SequenceCore();

    struct Child {
        std::shared_ptr<TweenCore> Core;
        double Start;
    };

    // Refused (false) once the sequence has begun or when the tween cannot be nested.
    bool Insert(double at, const std::shared_ptr<TweenCore>& child, bool join);
    bool Append(const std::shared_ptr<TweenCore>& child);
    bool Prepend(const std::shared_ptr<TweenCore>& child);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);

    bool TreeAlive() const override;
    bool Touches(const Object* target) const override;
    void ClearCallbacks() override;
    void SetLoops(int count, LoopType type) override;
    const std::vector<Child>& Children() const { return _children; }

protected:
    void Render(double time, int loop, bool fire) override;
    void Rearm() override;

private:
    bool Locked() const;
    bool CanAdd(const std::shared_ptr<TweenCore>& child) const;
    void Adopt(const std::shared_ptr<TweenCore>& child);
    void Shift(double seconds);
    void Sweep(double inner, bool fire);

    std::vector<Child> _children;  // ordered by start
    double _lastInsert = 0;
    double _inner = 0;  // the timeline time last shown
};

}  // namespace engine::detail
