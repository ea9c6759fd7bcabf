#pragma once

#include <functional>

namespace engine {

// The standard easing functions. Every one maps 0 to exactly 0 and 1 to exactly 1; back and elastic
// overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// A custom easing curve: progress in [0, 1] to eased progress (may leave [0, 1]).
using EaseFunction = std::function<float(float)>;

// The ease a tween gets when none is set. Sequences default to Linear.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
// Overshoot of the back eases when none is given.
inline constexpr float EASE_DEFAULT_OVERSHOOT = 1.70158f;
// Amplitude of the elastic eases when none is given.
inline constexpr float EASE_DEFAULT_AMPLITUDE = 1.0f;
// A period of 0 picks the usual one: 0.3 for in and out, 0.45 for in-out elastic.
inline constexpr float EASE_DEFAULT_PERIOD = 0.0f;

// Pure sampling of `ease` at progress t (clamped to [0, 1]). `amplitude` is the overshoot of the back
// eases and the amplitude of the elastic ones (below 1 counts as 1); `period` is the elastic period.
// Other eases ignore both.
float Sample(Ease ease, float t, float amplitude, float period = EASE_DEFAULT_PERIOD);
// Sampling with the default overshoot or amplitude.
float Sample(Ease ease, float t);

// The default amplitude (overshoot for back, amplitude for elastic) of an ease.
float DefaultAmplitude(Ease ease);

// The lower-case hyphenated name ("out-quad", "in-out-elastic"), and back; false for an unknown name.
const char* EaseName(Ease ease);
bool ParseEase(const char* name, Ease& out);

}  // namespace engine
