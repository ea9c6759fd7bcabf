#pragma once

#include "engine/tween/TweenHandle.h"

namespace engine {
class SkeletonAnimation;
}

namespace Velloran::HandPulse {

// One cycle of the pointing hand's pulse: in, hold, out, hold (seconds).
inline constexpr float FADE_IN = 0.5f;
inline constexpr float HOLD_SHOWN = 4.0f;
inline constexpr float FADE_OUT = 0.5f;
inline constexpr float HOLD_HIDDEN = 3.0f;
inline constexpr float CYCLE = FADE_IN + HOLD_SHOWN + FADE_OUT + HOLD_HIDDEN;

// The pulse of a pointing hand: its alpha from 0 to 1, held, back to 0, held, the whole cycle
// eased out (quadratic) and repeated without end. It is kept when done so it can be restarted,
// and it dies with the hand's object. It starts playing at once.
engine::Sequence Build(engine::SkeletonAnimation& hand);

// Sets the alpha of the hand's colour.
void SetAlpha(engine::SkeletonAnimation& hand, float alpha);

}  // namespace Velloran::HandPulse
