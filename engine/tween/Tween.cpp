/*
 * Implements the tween handles and the factories that make them. A factory in Tweens builds a
 * core, fills in its fields, adds it to TweenManager and returns a handle; the handle's methods
 * then check the core and forward to it. Controls ignore an empty, killed or nested core, whereas
 * most option setters only need a core to exist. Sequence methods pass other tweens' cores to the
 * sequence's own core. Core positions count from the start of the delay, so Goto and Elapsed
 * convert between that and the time the caller sees.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using detail::CallbackCore;
using detail::SequenceCore;
using detail::TweenCore;
using detail::TweenerCore;
using detail::TweenProperty;

// ---- TweenBase: controls ------------------------------------------------------------------------------

namespace {
// The gate for every control call. A core flagged Nested cannot be played, paused, moved or killed
// through its own handle, though the option setters further down do not test that flag.
bool Controllable(const std::shared_ptr<TweenCore>& c) {
    return c && !c->Killed && !c->Nested;
}
}  // namespace

void TweenBase::Play() {
    // A completed tween is not set playing again here; Restart sets Playing without this test.
    if (Controllable(_core) && !_core->Completed) _core->Playing = true;
}

void TweenBase::Pause() {
    if (Controllable(_core)) _core->Playing = false;
}

void TweenBase::TogglePause() {
    if (!Controllable(_core)) return;
    if (_core->Playing)
        Pause();
    else
        Play();
}

void TweenBase::Restart(bool includeDelay) {
    if (!Controllable(_core)) return;
    // The extra reference keeps the core valid for the writes after ResetTo, even if this handle
    // goes away meanwhile.
    std::shared_ptr<TweenCore> keep = _core;
    // Position 0 is the start of the delay, and Delay is the start of the movement. With a delay
    // of 0.5, leaving the delay out means starting at position 0.5.
    keep->ResetTo(includeDelay ? 0 : keep->Delay);
    keep->Playing = true;
    keep->StartFrame = Time::FrameCount();
}

// Goes back to the same positions as Restart but leaves the tween paused.
void TweenBase::Rewind(bool includeDelay) {
    if (!Controllable(_core)) return;
    _core->ResetTo(includeDelay ? 0 : _core->Delay);
    _core->Playing = false;
}

void TweenBase::Complete() {
    if (!Controllable(_core) || !_core->TreeAlive()) return;
    std::shared_ptr<TweenCore> keep = _core;
    keep->CompleteNow();
}

void TweenBase::Kill(bool complete) {
    if (!Controllable(_core)) return;
    std::shared_ptr<TweenCore> keep = _core;  // a callback may drop the handle holding us
    // Read once, before CompleteNow can run callbacks that might change the answer; KillNow gets
    // this earlier result. A tween whose tree is not alive skips completion but is still killed.
    bool alive = keep->TreeAlive();
    if (complete && alive) keep->CompleteNow();
    keep->KillNow(alive);
}

void TweenBase::Goto(float position, bool andPlay) {
    if (!Controllable(_core) || !_core->TreeAlive()) return;
    std::shared_ptr<TweenCore> keep = _core;
    // The caller's position leaves out the delay: with a delay of 0.5, position 2 becomes 2.5.
    // Negative positions land on the end of the delay.
    double to = keep->Delay + std::max(0.0f, position);
    // Forward moves, including a move to the current position, go through MoveTo; only backward
    // ones use ResetTo.
    if (to >= keep->Position)
        keep->MoveTo(to, true);
    else
        keep->ResetTo(to);
    // The move itself may have killed or completed the tween, so both are tested again. A
    // completed tween is left not playing even when andPlay is true.
    if (!keep->Killed) keep->Playing = andPlay && !keep->Completed;
}

// ---- TweenBase: queries -------------------------------------------------------------------------------

bool TweenBase::IsActive() const {
    // A completed tween that has not been killed still counts as active.
    return _core && !_core->Killed;
}
bool TweenBase::IsPlaying() const {
    return IsActive() && _core->Playing && !_core->Completed;
}
bool TweenBase::IsComplete() const {
    // Killed is not tested, so the answer stays available through the handle after a kill.
    return _core && _core->Completed;
}
bool TweenBase::IsNested() const {
    return _core && _core->Nested;
}

float TweenBase::Elapsed(bool includeLoops) const {
    if (!_core) return 0;
    // Time spent in the delay reads as 0.
    double t = std::max(0.0, _core->Position - _core->Delay);
    if (!includeLoops && _core->LoopDuration > 0) {
        // Without this case a finished tween would subtract all of its loops and report 0 instead
        // of a full loop.
        if (_core->Completed) return static_cast<float>(_core->LoopDuration);
        // With a loop of 2 seconds, 5 seconds past the delay and 2 loops completed, this gives 5 -
        // 4 = 1.
        t = std::max(0.0, t - _core->CompletedLoops() * _core->LoopDuration);
    }
    return static_cast<float>(t);
}

float TweenBase::Duration(bool includeLoops) const {
    if (!_core) return 0;
    if (!includeLoops) return static_cast<float>(_core->LoopDuration);
    // A negative loop count means endless. Otherwise 3 loops of 2 seconds give 6; the delay is not
    // part of the duration in either case.
    if (_core->LoopCount < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(_core->LoopDuration * _core->LoopCount);
}

float TweenBase::Delay() const {
    return _core ? static_cast<float>(_core->Delay) : 0;
}
int TweenBase::Loops() const {
    return _core ? _core->LoopCount : 0;
}
int TweenBase::CompletedLoops() const {
    return _core ? _core->CompletedLoops() : 0;
}
const Object* TweenBase::Target() const {
    return _core ? _core->Target : nullptr;
}

WaitFor TweenBase::WaitForCompletion() const {
    // The condition holds its own reference to the core, so the wait still works after this handle
    // is gone. A kill ends the wait just as completion does, and an empty handle ends it at once.
    return WaitFor{[core = _core] { return !core || core->Killed || core->Completed; }};
}

// ---- TweenBase: options -------------------------------------------------------------------------------

void TweenBase::DoSetDelay(float seconds) {
    if (_core) _core->Delay = std::max(0.0f, seconds);
}

void TweenBase::DoSetEase(Ease ease, float amplitude, float period) {
    if (!_core) return;
    _core->EaseType = ease;
    _core->Amplitude = amplitude;
    _core->Period = period;
    // Drops a curve set earlier, so the named ease does not share the core with it. The overload
    // taking a curve leaves the named ease and its parameters in place.
    _core->CustomEase = nullptr;
}

void TweenBase::DoSetEase(EaseFunction curve) {
    if (_core) _core->CustomEase = std::move(curve);
}

void TweenBase::DoSetLoops(int count, LoopType type) {
    if (_core) _core->SetLoops(count, type);
}

void TweenBase::DoSetRelative(bool relative) {
    if (_core) _core->Relative = relative;
}

void TweenBase::DoSetIgnoreTimeScale(bool ignore) {
    if (_core) _core->IgnoreTimeScale = ignore;
}

void TweenBase::DoSetAutoKill(bool autoKill) {
    if (_core) _core->AutoKill = autoKill;
}

void TweenBase::DoSetTarget(const Object* target) {
    if (!_core) return;
    _core->Target = target;
    // Target and token change together, so the token belongs to the current target. TouchAlive is
    // left alone: a new target does not change which transform the tween moves.
    _core->TargetAlive = target ? target->AliveToken() : nullptr;
}

// Each of these setters replaces the callback set before it rather than adding another, and does
// nothing once the tween is killed.
void TweenBase::DoOnStart(std::function<void()> fn) {
    if (IsActive()) _core->OnStart = std::move(fn);
}
void TweenBase::DoOnUpdate(std::function<void()> fn) {
    if (IsActive()) _core->OnUpdate = std::move(fn);
}
void TweenBase::DoOnStepComplete(std::function<void()> fn) {
    if (IsActive()) _core->OnStepComplete = std::move(fn);
}
void TweenBase::DoOnComplete(std::function<void()> fn) {
    if (IsActive()) _core->OnComplete = std::move(fn);
}
void TweenBase::DoOnKill(std::function<void()> fn) {
    if (IsActive()) _core->OnKill = std::move(fn);
}

// The value changes also need a core that is not killed, while the two value getters below still
// read a killed one and return a default TweenValue for an empty handle.
void TweenBase::DoFrom(bool relative) {
    if (IsActive()) _core->From(relative);
}
void TweenBase::DoFromValue(const TweenValue& from) {
    if (IsActive()) _core->FromValue(from);
}
void TweenBase::DoChangeStartValue(const TweenValue& from) {
    if (IsActive()) _core->ChangeStart(from);
}
void TweenBase::DoChangeEndValue(const TweenValue& to) {
    if (IsActive()) _core->ChangeEnd(to);
}
TweenValue TweenBase::DoStartValue() const {
    return _core ? _core->StartValue() : TweenValue{};
}
TweenValue TweenBase::DoEndValue() const {
    return _core ? _core->EndValue() : TweenValue{};
}

// ---- Sequence -----------------------------------------------------------------------------------------

namespace {
// The IsSequence flag is what makes the static cast valid. For an empty handle or another kind of
// core the result is null; the builder methods then add nothing but still return themselves, so a
// call chain goes on.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
    return c && c->IsSequence ? static_cast<SequenceCore*>(c.get()) : nullptr;
}
// A callback of zero length. Unlike the cores made by the Tweens factories, it is not added to the
// manager but handed straight to the sequence.
std::shared_ptr<TweenCore> MakeCall(std::function<void()> fn) {
    return std::make_shared<CallbackCore>(0.0f, std::move(fn));
}
}  // namespace

Sequence& Sequence::Append(const TweenBase& tween) {
    if (auto* s = AsSequence(_core)) s->Append(tween.Core());
    return *this;
}
Sequence& Sequence::Join(const TweenBase& tween) {
    // Join and Insert share one core method, and the last argument tells them apart.
    if (auto* s = AsSequence(_core)) s->Insert(0, tween.Core(), true);
    return *this;
}
Sequence& Sequence::Insert(float atPosition, const TweenBase& tween) {
    if (auto* s = AsSequence(_core)) s->Insert(atPosition, tween.Core(), false);
    return *this;
}
Sequence& Sequence::Prepend(const TweenBase& tween) {
    if (auto* s = AsSequence(_core)) s->Prepend(tween.Core());
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = AsSequence(_core)) s->AppendInterval(seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = AsSequence(_core)) s->PrependInterval(seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(_core)) s->Append(MakeCall(std::move(fn)));
    return *this;
}
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(_core)) s->Prepend(MakeCall(std::move(fn)));
    return *this;
}
Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
    if (auto* s = AsSequence(_core)) s->Insert(atPosition, MakeCall(std::move(fn)), false);
    return *this;
}

// ---- Tweens -------------------------------------------------------------------------------------------

namespace {

template <class T>
TweenValue Pack(const T& v) {
    return TweenValueTraits<T>::Pack(v);
}

// Every tweener made in this file enters the manager here, which then shares ownership with the
// returned handle.
std::shared_ptr<TweenerCore> Register(std::shared_ptr<TweenerCore> core) {
    TweenManager::Get().Add(core);
    return core;
}

std::shared_ptr<TweenerCore> OnTransform(TweenProperty property, Transform& t, const TweenValue& end,
                                         float duration) {
    auto core = std::make_shared<TweenerCore>(property, &t, end, duration);
    GameObject* owner = &t.gameObject();
    // The default target is the GameObject, not the Transform, so that is the pointer to use with
    // Tweens::Kill, Pause or Play. TouchAlive takes the same token separately, because SetTarget
    // may later replace the target and its token.
    core->Target = owner;
    core->TargetAlive = owner->AliveToken();
    core->TouchAlive = owner->AliveToken();
    return Register(std::move(core));
}

std::shared_ptr<TweenerCore> Virtual(const TweenValue& from, const TweenValue& to, float duration,
                                     std::function<void(const TweenValue&)> setter) {
    auto core = std::make_shared<TweenerCore>(TweenProperty::Virtual, nullptr, to, duration);
    core->Setter = std::move(setter);
    // There is no getter to read a start value from, so it is fixed now. No target is set either,
    // so the tween is tied to no object until SetTarget is called.
    core->ChangeStart(from);
    return Register(std::move(core));
}

std::shared_ptr<TweenerCore> JumpOn(TweenProperty property, Transform& t, Vec3 to, float power, int numJumps,
                                    float duration) {
    auto core = OnTransform(property, t, Pack(to), duration);
    // OnTransform has already registered the core, so the jump fields must be filled in before its
    // first update.
    core->JumpPower = power;
    // Zero or negative jump counts become a single jump.
    core->JumpCount = std::max(1, numJumps);
    return core;
}

}  // namespace

// Stores the accessors as given and sets no target; callers that want the tween tied to an object
// do so on the handle, as ToColor and Fade do.
std::shared_ptr<TweenCore> Tweens::MakeCustom(std::function<TweenValue()> getter,
                                              std::function<void(const TweenValue&)> setter,
                                              const TweenValue& end, float duration) {
    auto core = std::make_shared<TweenerCore>(TweenProperty::Custom, nullptr, end, duration);
    core->Getter = std::move(getter);
    core->Setter = std::move(setter);
    return Register(std::move(core));
}

Tweener<float> Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return Tweener<float>(
        Virtual(Pack(from), Pack(to), duration, [fn = std::move(onValue)](const TweenValue& v) {
            // An empty callback is allowed: the tween runs its full time and reports nothing. A
            // float travels in the first component.
            if (fn) fn(v.V[0]);
        }));
}

Tweener<Vec3> Tweens::Vector(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue) {
    return Tweener<Vec3>(
        Virtual(Pack(from), Pack(to), duration, [fn = std::move(onValue)](const TweenValue& v) {
            if (fn) fn(TweenValueTraits<Vec3>::Unpack(v));
        }));
}

Tweener<Vec3> Tweens::Move(Transform& t, Vec3 to, float duration) {
    return Tweener<Vec3>(OnTransform(TweenProperty::Position, t, Pack(to), duration));
}
Tweener<float> Tweens::MoveX(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::PositionX, t, Pack(to), duration));
}
Tweener<float> Tweens::MoveY(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::PositionY, t, Pack(to), duration));
}
Tweener<Vec3> Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
    return Tweener<Vec3>(OnTransform(TweenProperty::LocalPosition, t, Pack(to), duration));
}
Tweener<float> Tweens::LocalMoveX(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::LocalPositionX, t, Pack(to), duration));
}
Tweener<float> Tweens::LocalMoveY(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::LocalPositionY, t, Pack(to), duration));
}
Tweener<float> Tweens::Rotate(Transform& t, float worldDegrees, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::Rotation, t, Pack(worldDegrees), duration));
}
Tweener<float> Tweens::LocalRotate(Transform& t, float degrees, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::LocalRotation, t, Pack(degrees), duration));
}
Tweener<Vec3> Tweens::Scale(Transform& t, Vec3 to, float duration) {
    return Tweener<Vec3>(OnTransform(TweenProperty::LocalScale, t, Pack(to), duration));
}
Tweener<Vec3> Tweens::Scale(Transform& t, float uniform, float duration) {
    // Sets z along with x and y.
    return Scale(t, Vec3{uniform, uniform, uniform}, duration);
}
Tweener<float> Tweens::ScaleX(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::LocalScaleX, t, Pack(to), duration));
}
Tweener<float> Tweens::ScaleY(Transform& t, float to, float duration) {
    return Tweener<float>(OnTransform(TweenProperty::LocalScaleY, t, Pack(to), duration));
}
Tweener<Vec3> Tweens::Jump(Transform& t, Vec3 to, float power, int numJumps, float duration) {
    return Tweener<Vec3>(JumpOn(TweenProperty::Jump, t, to, power, numJumps, duration));
}
Tweener<Vec3> Tweens::LocalJump(Transform& t, Vec3 to, float power, int numJumps, float duration) {
    return Tweener<Vec3>(JumpOn(TweenProperty::LocalJump, t, to, power, numJumps, duration));
}

Tweener<Color> Tweens::ToColor(const Object* target, std::function<Color()> getter,
                               std::function<void(Color)> setter, Color to, float duration) {
    return To<Color>(std::move(getter), std::move(setter), to, duration).SetTarget(target);
}

Tweener<float> Tweens::Fade(const Object* target, std::function<Color()> getter,
                            std::function<void(Color)> setter, float alpha, float duration) {
    // An empty getter reads as alpha 0, and the setter below then writes nothing.
    auto get = [getter] { return getter ? getter().a : 0.0f; };
    auto set = [getter, setter](float a) {
        if (!getter || !setter) return;
        // The colour is read again on each step and only its alpha replaced. If other code turns a
        // red object blue halfway through, it stays blue while the fade continues.
        setter(getter().WithAlpha(a));
    };
    return To<float>(std::move(get), std::move(set), alpha, duration).SetTarget(target);
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<SequenceCore>();
    TweenManager::Get().Add(core);
    return Sequence(core);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    // The wait is the callback core's own length. No target is set here, so cancelling one
    // particular call goes through the returned handle, unless a target is set on it.
    auto core = std::make_shared<CallbackCore>(seconds, std::move(fn));
    core->IgnoreTimeScale = ignoreTimeScale;
    TweenManager::Get().Add(core);
    return Tween(core);
}

int Tweens::Kill(const Object* target, bool complete) {
    return TweenManager::Get().Kill(target, complete);
}
int Tweens::KillAll(bool complete) {
    return TweenManager::Get().KillAll(complete);
}
int Tweens::Pause(const Object* target) {
    return TweenManager::Get().SetPlaying(target, false);
}
int Tweens::Play(const Object* target) {
    return TweenManager::Get().SetPlaying(target, true);
}
bool Tweens::IsTweening(const Object* target) {
    return TweenManager::Get().IsTweening(target);
}
int Tweens::ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

void Tweens::SetCapacity(int tweeners, int sequences) {
    // Each count is clamped before the sum, so a negative one neither reduces the other nor wraps
    // in the unsigned cast: (-5, 10) reserves 10.
    TweenManager::Get().Reserve(static_cast<std::size_t>(std::max(0, tweeners) + std::max(0, sequences)));
}

}  // namespace engine
