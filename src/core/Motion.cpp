#include "core/Motion.h"

#include "engine/tween/Tween.h"

namespace Velloran::Motion {

bool Handle::IsActive() const {
    return _tween.IsActive();
}

void Handle::Kill() {
    _tween.Kill();
}

Handle Play(engine::Object* target, Spec spec) {
    auto tween = engine::Tweens::Float(spec.From, spec.To, spec.Duration, std::move(spec.OnUpdate));
    tween.SetTarget(target).SetDelay(spec.Delay);
    switch (spec.Kind) {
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
            tween.SetEase(engine::Ease::OutElastic, spec.Amplitude, spec.Period);
            break;
        case Ease::Curve:
            if (spec.Curve) tween.SetEase(engine::EaseFunction(spec.Curve));
            break;
    }
    if (spec.Loops > 1)
        tween.SetLoops(spec.Loops, spec.Yoyo ? engine::LoopType::Yoyo : engine::LoopType::Restart);
    if (spec.OnStart) tween.OnStart(std::move(spec.OnStart));
    if (spec.OnComplete) tween.OnComplete(std::move(spec.OnComplete));
    Handle h;
    h._tween = tween;
    return h;
}

void KillAll(engine::Object* target) {
    engine::Tweens::Kill(target);
}

}  // namespace Velloran::Motion
