/*
 * Carries tweens, waits and sequences along their own clocks and turns the time reached into
 * values, child positions and callbacks. MoveTo goes forwards: it takes the start values, works
 * out the loop, calls the virtual Render and runs callbacks, while a smaller position is handed to
 * ResetTo, which stays silent. A tweener's Render eases the progress and writes the value; a
 * sequence's Render finds its timeline time and Sweep passes it to the children through the same
 * MoveTo and ResetTo, so nesting recurses. Moves, resets and kills raise Generation, which is how
 * a move notices that a callback changed the tween beneath it.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::detail {

namespace {

// Endless loops shorter than this would spin through thousands of loops a frame.
constexpr double MIN_ENDLESS_LOOP = 1e-3;
// A frame crossing more loops than this shows only the last of them.
constexpr int MAX_LOOPS_PER_MOVE = 1000;

TweenValue Add(const TweenValue& a, const TweenValue& b) {
    return {{a.V[0] + b.V[0], a.V[1] + b.V[1], a.V[2] + b.V[2], a.V[3] + b.V[3]}};
}
TweenValue Sub(const TweenValue& a, const TweenValue& b) {
    return {{a.V[0] - b.V[0], a.V[1] - b.V[1], a.V[2] - b.V[2], a.V[3] - b.V[3]}};
}

}  // namespace

// ---- TweenCore ------------------------------------------------------------------------------------

TweenCore::TweenCore(bool isSequence) : IsSequence(isSequence) {
    // Remembering the creation frame is what lets the tween wait until the next frame before
    // moving.
    StartFrame = Time::FrameCount();
    if (isSequence) EaseType = Ease::Linear;
    // Must follow the choice of ease, because the default amplitude depends on it.
    Amplitude = DefaultAmplitude(EaseType);
}

// The delay counts once, not per loop: a delay of 0.5 and 3 loops of 2 seconds give 6.5.
double TweenCore::FullDuration() const {
    if (LoopCount < 0) return std::numeric_limits<double>::infinity();
    return Delay + LoopDuration * LoopCount;
}

int TweenCore::CompletedLoops() const {
    if (Completed) return LoopCount < 0 ? 0 : LoopCount;
    if (LoopDuration <= 0 || Position <= Delay) return 0;
    // With a delay of 1, loops of 2 seconds and Position 5 this is floor(4.00001 / 2) = 2. The
    // slack counts a loop whose summed frame times fall just short of its end.
    int n = static_cast<int>(std::floor((Position - Delay + TWEEN_EPSILON) / LoopDuration));
    return LoopCount >= 0 ? std::min(n, LoopCount) : n;
}

float TweenCore::EaseAt(float progress) const {
    // A custom curve takes the progress alone; amplitude and period play no part in it.
    if (CustomEase) return CustomEase(progress);
    return Sample(EaseType, progress, Amplitude, Period);
}

void TweenCore::SetLoops(int count, LoopType type) {
    // Zero loops become one and anything below -1 becomes -1, so elsewhere a negative count can
    // simply be read as endless.
    if (count == 0) count = 1;
    if (count < -1) count = -1;
    LoopCount = count;
    Loop = type;
}

void TweenCore::MoveTo(double position, bool fire) {
    if (Killed) return;
    if (LoopCount < 0 && LoopDuration < MIN_ENDLESS_LOOP) LoopCount = 1;
    double full = FullDuration();
    position = std::clamp(position, 0.0, full);
    // Equal positions go on below, so a tween without a delay can start at 0 and a repeated move
    // shows the value again.
    if (position < Position) {
        ResetTo(position);
        return;
    }
    // The number belongs to this move. If a callback moves, resets or kills the tween, the number
    // no longer matches and this older move must return without touching the newer state.
    std::uint32_t gen = ++Generation;
    Position = position;
    // While the delay runs only Position advances: nothing is captured or shown, and neither
    // OnStart nor OnUpdate runs.
    if (position + TWEEN_EPSILON < Delay) return;
    if (!Started) {
        Started = true;
        RenderedLoop = 0;
        // Start values are read here, after the delay, so the tween begins from what the property
        // holds now, and before OnStart, which can therefore query them.
        Capture();
        if (fire && OnStart) {
            OnStart();
            if (Interrupted(gen)) return;
        }
    }

    bool finished = LoopCount >= 0 && position >= full - TWEEN_EPSILON;
    int loop = 0;
    double time = 0;
    // A finished tween is placed at the end of its last loop. Dividing would give the start of a
    // loop that does not exist: 3 loops of 2 seconds at 6 would yield loop 3, time 0.
    if (finished) {
        loop = LoopCount - 1;
        time = LoopDuration;
    } else if (LoopDuration > 0) {
        // With a delay of 0.5 and loops of 2 seconds, position 5 gives t = 4.5, loop 2 and time
        // 0.5. When the slack rounds up into the next loop the remainder is slightly negative,
        // hence the clamp to 0.
        double t = std::max(0.0, position - Delay);
        loop = static_cast<int>(std::floor((t + TWEEN_EPSILON) / LoopDuration));
        time = std::max(0.0, t - loop * LoopDuration);
    }

    if (loop - RenderedLoop > MAX_LOOPS_PER_MOVE) RenderedLoop = loop - 1;
    // Each loop crossed since the last move is shown at its very end before the next begins, so a
    // long frame still lands on loop ends and runs their callbacks in order.
    while (RenderedLoop < loop) {
        Render(LoopDuration, RenderedLoop, fire);
        if (Interrupted(gen)) return;
        if (fire) {
            LoopEnded();
            if (Interrupted(gen)) return;
            if (OnStepComplete) {
                OnStepComplete();
                if (Interrupted(gen)) return;
            }
        }
        // The loop number advances before Rearm, after the callbacks, so a callback that
        // interrupts leaves the loop unadvanced.
        ++RenderedLoop;
        Rearm();
    }
    Render(time, loop, fire);
    if (Interrupted(gen)) return;
    if (fire && OnUpdate) {
        OnUpdate();
        if (Interrupted(gen)) return;
    }

    if (finished && !Completed) {
        // Set before the callbacks, so they see a completed tween and a repeated move cannot run
        // them again. A nested tween keeps Playing, since its sequence drives it.
        Completed = true;
        if (!Nested) Playing = false;
        if (fire) {
            LoopEnded();
            if (Interrupted(gen)) return;
            if (OnStepComplete) {
                OnStepComplete();
                if (Interrupted(gen)) return;
            }
            if (OnComplete) {
                OnComplete();
                if (Interrupted(gen)) return;
            }
        }
        // Comes last so that OnKill follows OnComplete. Nested tweens are spared because a looping
        // sequence plays them again.
        if (AutoKill && !Nested) KillNow(true);
    }
}

void TweenCore::ResetTo(double position) {
    if (Killed) return;
    // Stops a MoveTo further up the call stack when this reset came from one of its callbacks.
    ++Generation;
    position = std::clamp(position, 0.0, FullDuration());
    Position = position;
    Completed = false;
    // A tween that has not started has shown nothing, so there is nothing to put back.
    if (!Started) return;
    if (position <= Delay + TWEEN_EPSILON) {
        // Back at the start: the start values show and OnStart runs again when it moves on.
        Render(0, 0, false);
        RenderedLoop = 0;
        // Captured ends are kept, so the replay runs between the same values instead of reading
        // the property again.
        Started = false;
        return;
    }
    double t = position - Delay;
    int loop = LoopDuration > 0 ? static_cast<int>(std::floor((t + TWEEN_EPSILON) / LoopDuration)) : 0;
    // Exactly at the end the division gives one loop too many: 3 loops of 2 seconds at t = 6 give
    // loop 3, which is cut to 2 and shown at time 2.
    if (LoopCount >= 0) loop = std::min(loop, LoopCount - 1);
    double time = std::clamp(t - loop * LoopDuration, 0.0, LoopDuration);
    Render(time, loop, false);
    RenderedLoop = loop;
}

void TweenCore::CompleteNow() {
    // Completing again from a callback of the completion itself would never end.
    if (Killed || Nested || _completing) return;
    _completing = true;
    // An endless tween needs a finite end to jump to: with loops of 2 seconds at position 5, two
    // are complete, so the count becomes 3 and the end is 6 seconds plus any delay.
    if (LoopCount < 0) LoopCount = CompletedLoops() + 1;
    MoveTo(FullDuration(), true);
    _completing = false;
}

void TweenCore::KillNow(bool fire) {
    if (Killed) return;
    // Marked before OnKill runs, so killing it again from that callback returns at once.
    Killed = true;
    Playing = false;
    ++Generation;
    // The cast relies on SequenceCore being the class that passes true to the constructor.
    // Children die silently; only the outer tween's OnKill can run here.
    if (IsSequence)
        for (auto& c : static_cast<SequenceCore*>(this)->Children()) c.Core->KillNow(false);
    if (fire && OnKill) OnKill();
}

void TweenCore::ClearCallbacks() {
    OnStart = OnUpdate = OnStepComplete = OnComplete = OnKill = nullptr;
    CustomEase = nullptr;
}

// ---- TweenerCore ----------------------------------------------------------------------------------

TweenerCore::TweenerCore(TweenProperty property, Transform* transform, const TweenValue& end, float duration)
    : TweenCore(false), _property(property), _transform(transform), _givenEnd(end) {
    // A negative duration counts as zero, which makes the tween finish on the first move past its
    // delay.
    LoopDuration = std::max(0.0f, duration);
}

TweenValue TweenerCore::Read() const {
    const Transform* t = _transform;
    auto one = [](float v) { return TweenValue{{v, 0, 0, 0}}; };
    auto vec = [](Vec3 v) { return TweenValue{{v.x, v.y, v.z, 0}}; };
    switch (_property) {
        case TweenProperty::Custom:
            return Getter ? Getter() : TweenValue{};
        case TweenProperty::Virtual:
            // There is no getter to ask, so the stored start counts as the current value.
            return _start;
        case TweenProperty::Position:
        case TweenProperty::Jump:
            return vec(t->Position());
        case TweenProperty::PositionX:
            return one(t->Position().x);
        case TweenProperty::PositionY:
            return one(t->Position().y);
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalJump:
            return vec(t->LocalPosition());
        case TweenProperty::LocalPositionX:
            return one(t->LocalPosition().x);
        case TweenProperty::LocalPositionY:
            return one(t->LocalPosition().y);
        case TweenProperty::Rotation:
            return one(t->Rotation());
        case TweenProperty::LocalRotation:
            return one(t->LocalRotation());
        case TweenProperty::LocalScale:
            return vec(t->LocalScale());
        case TweenProperty::LocalScaleX:
            return one(t->LocalScale().x);
        case TweenProperty::LocalScaleY:
            return one(t->LocalScale().y);
    }
    return {};
}

void TweenerCore::Write(const TweenValue& v) {
    Transform* t = _transform;
    Vec3 v3{v.V[0], v.V[1], v.V[2]};
    switch (_property) {
        case TweenProperty::Custom:
        case TweenProperty::Virtual:
            if (Setter) Setter(v);
            return;
        case TweenProperty::Position:
        case TweenProperty::Jump:
            t->SetPosition(v3);
            return;
        // Single-axis writes read the vector afresh at each step and replace one component, so an
        // X tween and a Y tween can run on the same transform together.
        case TweenProperty::PositionX: {
            Vec3 p = t->Position();
            p.x = v.V[0];
            t->SetPosition(p);
            return;
        }
        case TweenProperty::PositionY: {
            Vec3 p = t->Position();
            p.y = v.V[0];
            t->SetPosition(p);
            return;
        }
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalJump:
            t->SetLocalPosition(v3);
            return;
        case TweenProperty::LocalPositionX: {
            Vec3 p = t->LocalPosition();
            p.x = v.V[0];
            t->SetLocalPosition(p);
            return;
        }
        case TweenProperty::LocalPositionY: {
            Vec3 p = t->LocalPosition();
            p.y = v.V[0];
            t->SetLocalPosition(p);
            return;
        }
        case TweenProperty::Rotation:
            t->SetRotation(v.V[0]);
            return;
        case TweenProperty::LocalRotation:
            t->SetLocalRotation(v.V[0]);
            return;
        case TweenProperty::LocalScale:
            t->SetLocalScale(v3);
            return;
        case TweenProperty::LocalScaleX: {
            Vec3 s = t->LocalScale();
            s.x = v.V[0];
            t->SetLocalScale(s);
            return;
        }
        case TweenProperty::LocalScaleY: {
            Vec3 s = t->LocalScale();
            s.y = v.V[0];
            t->SetLocalScale(s);
            return;
        }
    }
}

// The three values are set together so that _change matches the ends. Marking them captured keeps
// a later Capture from reading over them.
void TweenerCore::SetEnds(const TweenValue& start, const TweenValue& end) {
    _start = start;
    _end = end;
    _change = Sub(end, start);
    _captured = true;
}

void TweenerCore::Capture() {
    // From, FromValue or ChangeStart may have fixed the ends already. With a dead owner nothing is
    // read, and Render then writes nothing either.
    if (_captured || !SelfAlive()) return;
    TweenValue start = Read();
    SetEnds(start, Relative ? Add(start, _givenEnd) : _givenEnd);
}

// With a current value of 3 and a given end of 10, the tween runs from 10 to 3, or from 13 to 3
// when relative. The write happens at once, without waiting for the first frame or the delay.
void TweenerCore::From(bool relative) {
    if (!SelfAlive()) return;
    TweenValue current = Read();
    TweenValue from = relative ? Add(current, _givenEnd) : _givenEnd;
    SetEnds(from, current);
    Write(from);
}

void TweenerCore::FromValue(const TweenValue& from) {
    if (!SelfAlive()) return;
    // A relative end is measured from the current value, not from `from`, so it must be read
    // before the write below changes it.
    TweenValue end = Relative ? Add(Read(), _givenEnd) : _givenEnd;
    SetEnds(from, end);
    Write(from);
}

void TweenerCore::ChangeStart(const TweenValue& from) {
    // Captured ends stay put. Otherwise the end is worked out from the new start: start 2 with a
    // relative 5 ends at 7.
    TweenValue end = _captured ? _end : (Relative ? Add(from, _givenEnd) : _givenEnd);
    SetEnds(from, end);
}

void TweenerCore::ChangeEnd(const TweenValue& to) {
    _givenEnd = to;
    // Before capture, storing the given end is enough, as Capture combines it with the start
    // later.
    if (_captured) SetEnds(_start, Relative ? Add(_start, to) : to);
}

TweenValue TweenerCore::ValueAt(float e, int loop) const {
    TweenValue start = _start, end = _end;
    // Each finished loop moves both ends on by the whole change: from 0 to 10, loop 2 runs from 20
    // to 30 and is at 25 halfway.
    if (Loop == LoopType::Incremental && loop > 0) {
        for (int i = 0; i < 4; ++i) {
            start.V[i] += _change.V[i] * static_cast<float>(loop);
            end.V[i] += _change.V[i] * static_cast<float>(loop);
        }
    }
    // The ends are returned as given, never as start + change, so a finished tween is exact.
    if (e == 1) return end;
    if (e == 0) return start;
    TweenValue out;
    for (int i = 0; i < 4; ++i) out.V[i] = start.V[i] + _change.V[i] * e;
    if (_property == TweenProperty::Jump || _property == TweenProperty::LocalJump) {
        // Each hop is the parabola 4w(1 - w) over its share of the progress.
        float hops = e * static_cast<float>(JumpCount);
        // With 2 jumps, progress 0.25 gives hops 0.5 and w 0.5, the top of the first hop at the
        // full JumpPower. At whole hops w is 0 and the height is back on the path.
        float w = hops - std::floor(hops);
        out.V[1] += JumpPower * 4 * w * (1 - w);
    }
    return out;
}

void TweenerCore::Render(double time, int loop, bool /*fire*/) {
    if (!_captured || !SelfAlive()) return;
    // A loop without length counts as being at its end, which also avoids dividing by zero.
    double p = LoopDuration > 0 ? std::clamp(time / LoopDuration, 0.0, 1.0) : 1.0;
    // Odd loops of a yoyo mirror the progress before easing, so the way back retraces the same
    // curve.
    if (Loop == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    Write(ValueAt(EaseAt(static_cast<float>(p)), loop));
}

void TweenerCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    // Getter and setter can hold captured objects just as callbacks do, so they are dropped too.
    Getter = nullptr;
    Setter = nullptr;
}

// ---- CallbackCore ---------------------------------------------------------------------------------

CallbackCore::CallbackCore(float seconds, std::function<void()> action)
    : TweenCore(false), _action(std::move(action)) {
    // The wait is the loop's length and the action runs when the loop ends. Nothing is rendered in
    // between, and silent moves and resets skip the action.
    LoopDuration = std::max(0.0f, seconds);
    EaseType = Ease::Linear;
}

void CallbackCore::LoopEnded() {
    if (_action) _action();
}

void CallbackCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    _action = nullptr;
}

// ---- SequenceCore ---------------------------------------------------------------------------------

SequenceCore::SequenceCore() : TweenCore(true) {}

bool SequenceCore::Locked() const {
    // Position > 0 also locks a sequence still waiting out its delay, when Started is not yet set.
    if (Killed || Nested || Started || Position > 0) {
        Log::Error("A sequence takes no more tweens once it has started, is nested or was killed");
        return true;
    }
    return false;
}

bool SequenceCore::CanAdd(const std::shared_ptr<TweenCore>& child) const {
    if (Locked()) return false;
    // A tween sits in one sequence at most. Together with Locked refusing nested sequences, this
    // rules out cycles: once B is inside A, B takes nothing more, A included.
    if (!child || child.get() == this || child->Killed || child->Nested) {
        Log::Error("Only a live tween that is in no sequence yet can be added to a sequence");
        return false;
    }
    return true;
}

void SequenceCore::Adopt(const std::shared_ptr<TweenCore>& child) {
    child->Nested = true;
    child->Playing = true;
    // Has to happen before the caller asks for FullDuration, or the child's slot would be
    // infinitely long.
    if (child->LoopCount < 0) {
        Log::Error("Endless loops inside a sequence count as one loop");
        child->LoopCount = 1;
    }
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& child, bool join) {
    if (!CanAdd(child)) return false;
    Adopt(child);
    at = join ? _lastInsert : std::max(0.0, at);
    // upper_bound places the child after those with the same start, so children starting together
    // run in the order they were added.
    auto it = std::upper_bound(_children.begin(), _children.end(), at,
                               [](double t, const Child& c) { return t < c.Start; });
    _children.insert(it, Child{child, at});
    _lastInsert = at;
    // A child inside the timeline adds no length: with 3 seconds so far, a 1-second child at 1
    // leaves 3, while one at 2.5 makes it 3.5.
    LoopDuration = std::max(LoopDuration, at + child->FullDuration());
    return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& child) {
    // LoopDuration includes trailing intervals, so the child starts after those as well.
    return Insert(LoopDuration, child, false);
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& child) {
    if (!CanAdd(child)) return false;
    Adopt(child);
    // The others move before the new child goes in, so it stays at 0 itself. Putting a 1-second
    // tween ahead of a 3-second timeline makes it 4 seconds.
    Shift(child->FullDuration());
    _children.insert(_children.begin(), Child{child, 0});
    _lastInsert = 0;
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (Locked()) return false;
    // A gap has no child of its own; it is just extra length that the next Append starts behind.
    LoopDuration += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (Locked()) return false;
    Shift(std::max(0.0, seconds));
    return true;
}

void SequenceCore::Shift(double seconds) {
    for (auto& c : _children) c.Start += seconds;
    LoopDuration += seconds;
}

void SequenceCore::SetLoops(int count, LoopType type) {
    // Carrying a whole timeline on by its change means nothing; it restarts instead.
    TweenCore::SetLoops(count, type == LoopType::Incremental ? LoopType::Restart : type);
}

bool SequenceCore::TreeAlive() const {
    if (!SelfAlive()) return false;
    // One dead descendant makes the whole sequence count as dead.
    for (auto& c : _children)
        if (!c.Core->TreeAlive()) return false;
    return true;
}

// Searches the nested tweens too, so a sequence is found through the target of anything inside it.
bool SequenceCore::Touches(const Object* target) const {
    if (Target == target) return true;
    for (auto& c : _children)
        if (c.Core->Touches(target)) return true;
    return false;
}

void SequenceCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    for (auto& c : _children) c.Core->ClearCallbacks();
}

void SequenceCore::Render(double time, int loop, bool fire) {
    double d = LoopDuration;
    double inner = time;
    if (d > 0) {
        double p = std::clamp(time / d, 0.0, 1.0);
        if (Loop == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
        // Linear time stays in double; passing through the float ease would lose precision on long
        // timelines.
        if (!CustomEase && EaseType == Ease::Linear)
            inner = p * d;
        else
            inner = std::clamp(static_cast<double>(EaseAt(static_cast<float>(p))) * d, 0.0, d);
        // Reaching the end must give exactly d, whatever the curve returns, or the last children
        // might never complete.
        if (p == 1) inner = d;
    }
    Sweep(inner, fire);
}

void SequenceCore::Sweep(double inner, bool fire) {
    std::uint32_t gen = Generation;
    double previous = _inner;
    // Stored before children run, so a callback that moves this sequence sweeps from the right
    // time.
    _inner = inner;
    if (inner >= previous) {
        // Children cannot be added once the sequence runs, so indices stay valid through callbacks.
        for (std::size_t i = 0; i < _children.size(); ++i) {
            const Child& c = _children[i];
            // Children are ordered by start, so no later one can be due either.
            if (c.Start > inner + TWEEN_EPSILON) break;
            double cp = std::clamp(inner - c.Start, 0.0, c.Core->FullDuration());
            // A finished child is left alone: one that ran from 0 to 1 would otherwise write its
            // end value again at time 3, over a later child on the same property.
            if (c.Core->Completed && cp >= c.Core->Position) continue;
            // Keeps the child alive while its callbacks run.
            std::shared_ptr<TweenCore> keep = c.Core;
            keep->MoveTo(cp, fire);
            if (Interrupted(gen)) return;
        }
    } else {
        // Goes last to first, so when several children write one property the earliest has the
        // final word. Going back from 3 to 1, a child starting at 2 is clamped to 0 and shows its
        // start value.
        for (std::size_t i = _children.size(); i-- > 0;) {
            const Child& c = _children[i];
            if (c.Start > previous + TWEEN_EPSILON) continue;  // never reached: nothing to take back
            c.Core->ResetTo(std::clamp(inner - c.Start, 0.0, c.Core->FullDuration()));
        }
    }
}

void SequenceCore::Rearm() {
    // A yoyo's next loop runs back from where this one ended. Other loops silently return the
    // children to their beginnings, so their OnStart and OnComplete can run again in the next
    // loop.
    if (Loop == LoopType::Yoyo) return;
    Sweep(0, false);
}

}  // namespace engine::detail
