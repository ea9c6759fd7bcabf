#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/KeyCurve.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Making tweens, and killing them by target. Every tween starts playing at once (it first moves on the
// next frame) with the default ease (out-quad; sequences linear), one loop, no delay and auto-kill on:
//
//     _shakeTween = Tweens::LocalRotate(transform(), 0, 1.0f).SetEase(Ease::OutElastic, 1.2f)
//                       .OnComplete([this] { --AnimatingObjects; });
//
// Transform tweens belong to the transform's game object (their target): they die with it and
// Tweens::Kill(transform) stops them. Angles are z rotations in degrees, tweened without wrapping.
class Tweens {
public:
    // ---- values through a getter and a setter ----
    // The getter is read when the tween starts (or by From); the setter gets every step. Give the tween
    // a target when either touches an object that can be destroyed.
    template <class T>
    static Tweener<T> To(std::type_identity_t<std::function<T()>> getter,
                         std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        using Traits = TweenValueTraits<T>;
        return Tweener<T>(MakeCustom([g = std::move(getter)] { return Traits::Pack(g()); },
                                     [s = std::move(setter)](const TweenValue& v) { s(Traits::Unpack(v)); },
                                     Traits::Pack(end), duration));
    }
    // A value from `from` to `to`, handed to `onValue` every step (nothing is read). Give it a target
    // when `onValue` touches an object that can be destroyed.
    static Tweener<float> Float(float from, float to, float duration, std::function<void(float)> onValue);
    static Tweener<Vec3> Vector(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue);

    // ---- transforms ----
    static Tweener<Vec3> Move(Transform& t, Vec3 to, float duration);  // world position
    static Tweener<float> MoveX(Transform& t, float to, float duration);
    static Tweener<float> MoveY(Transform& t, float to, float duration);
    static Tweener<Vec3> LocalMove(Transform& t, Vec3 to, float duration);
    static Tweener<float> LocalMoveX(Transform& t, float to, float duration);
    static Tweener<float> LocalMoveY(Transform& t, float to, float duration);
    static Tweener<float> Rotate(Transform& t, float worldDegrees, float duration);
    static Tweener<float> LocalRotate(Transform& t, float degrees, float duration);
    static Tweener<Vec3> Scale(Transform& t, Vec3 to, float duration);  // local scale
    static Tweener<Vec3> Scale(Transform& t, float uniform, float duration);
    static Tweener<float> ScaleX(Transform& t, float to, float duration);
    static Tweener<float> ScaleY(Transform& t, float to, float duration);
    // Moves to `to` while hopping `numJumps` times `power` units up (world y); the ease shapes the
    // progress along the path, each hop is a parabola. Jumping to the current position hops in place.
    static Tweener<Vec3> Jump(Transform& t, Vec3 to, float power, int numJumps, float duration);
    // The same in the parent's space (local position; local y is up).
    static Tweener<Vec3> LocalJump(Transform& t, Vec3 to, float power, int numJumps, float duration);

    // ---- colours (renderers, images and texts pass their own getter and setter) ----
    static Tweener<Color> ToColor(const Object* target, std::function<Color()> getter,
                                  std::function<void(Color)> setter, Color to, float duration);
    // Tweens only the alpha of the colour.
    static Tweener<float> Fade(const Object* target, std::function<Color()> getter,
                               std::function<void(Color)> setter, float alpha, float duration);

    // ---- sequences and calls ----
    static Sequence NewSequence();
    // Calls `fn` after `seconds` of game time (real time when ignoring the time scale).
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

    // ---- by target ----
    // Kills every tween of the target, and every sequence holding one, after completing them if asked.
    // Returns how many top-level tweens were killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& t, bool complete = false) { return Kill(&t.gameObject(), complete); }
    static int KillAll(bool complete = false);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static bool IsTweening(const Object* target);
    static bool IsTweening(const Transform& t) { return IsTweening(&t.gameObject()); }
    // Live top-level tweens and sequences.
    static int ActiveCount();

    // Reserves room for this many tweens and sequences; nothing else changes.
    static void SetCapacity(int tweeners, int sequences);

private:
    static std::shared_ptr<detail::TweenCore> MakeCustom(std::function<TweenValue()> getter,
                                                         std::function<void(const TweenValue&)> setter,
                                                         const TweenValue& end, float duration);
};

}  // namespace engine
