/*
 * Builds the endless fade of a pointing hand as one tween sequence. Its steps reach the hand
 * through a weak reference, so a hand that has gone is skipped.
 */
#include "core/HandPulse.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace Velloran::HandPulse {

void SetAlpha(engine::SkeletonAnimation& hand, float alpha) {
    engine::Color c = hand.GetColor();
    c.a = alpha;
    hand.SetColor(c);
}

engine::Sequence Build(engine::SkeletonAnimation& hand) {
    const engine::Object* target = &hand.gameObject();
    engine::Weak<engine::SkeletonAnimation> weak(&hand);
    auto fade = [&](float from, float to, float seconds) {
        return engine::Tweens::Float(from, to, seconds,
                                     [weak](float a) {
                                         if (auto* h = weak.Get()) SetAlpha(*h, a);
                                     })
            .SetEase(engine::Ease::Linear)
            .SetTarget(target);
    };
    auto pulse = engine::Tweens::NewSequence();
    // One cycle lasts 0.5 + 4 + 0.5 + 3 = 8 seconds. The fades are linear, but OutQuad bends the
    // whole cycle, so the fade-in is over after about 0.25 seconds.
    pulse.Append(fade(0, 1, FADE_IN))
        .AppendInterval(HOLD_SHOWN)
        .Append(fade(1, 0, FADE_OUT))
        .AppendInterval(HOLD_HIDDEN)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(-1)
        .SetAutoKill(false)
        .SetTarget(target);
    return pulse;
}

}  // namespace Velloran::HandPulse
