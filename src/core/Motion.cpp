/*
 * Turns a Shape into one engine float tween bound to a target, and returns a Handle that can query
 * or kill it. The Shape is taken by value, so its callbacks can be moved into the tween.
 */
#include "core/Motion.h"

#include "engine/tween/Tween.h"

namespace Velloran::Motion {

bool Handle::IsActive() const {
    return _tween.IsActive();
}

void Handle::Kill() {
    _tween.Kill();
}

Handle Play(engine::Object* target, Shape motion) {
    auto tween = engine::Tweens::Float(motion.From, motion.To, motion.Duration, std::move(motion.OnUpdate));
    tween.SetTarget(target).SetDelay(motion.Delay);
    switch (motion.Kind) {
        case Ease::Linear:
            tween.SetEase(engine::Ease::Linear);
            break;
        case Ease::InQuad:
            tween.SetEase(engine::Ease::InQuad);
            break;
        case Ease::OutQuad:
            tween.SetEase(engine::Ease::OutQuad);
            break;
        case Ease::OutElastic:
            tween.SetEase(engine::Ease::OutElastic, motion.Amplitude, motion.Period);
            break;
        case Ease::Curve:
            // Without a function the tween keeps its default ease; calling an empty std::function
            // would throw.
            if (motion.Curve) tween.SetEase(engine::EaseFunction(motion.Curve));
            break;
    }
    // Counts of 1 or below, zero and negatives included, leave the tween's own loop setting alone.
    if (motion.Loops > 1)
        tween.SetLoops(motion.Loops, motion.Yoyo ? engine::LoopType::Yoyo : engine::LoopType::Restart);
    if (motion.OnStart) tween.OnStart(std::move(motion.OnStart));
    if (motion.OnComplete) tween.OnComplete(std::move(motion.OnComplete));
    Handle h;
    h._tween = tween;
    return h;
}

void KillAll(engine::Object* target) {
    engine::Tweens::Kill(target);
}

}  // namespace Velloran::Motion
