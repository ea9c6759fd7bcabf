/*
 * Computes eased progress from linear progress with one formula per curve, and converts curve
 * names to and from text. The two-argument Sample fills in the default amplitude and period and
 * calls the four-argument one, which settles both ends before it switches on the curve. The bounce
 * cases share OutBounce and the elastic cases share ElasticShape, while one table serves both
 * EaseName and ParseEase. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2 * PI;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet. At t = 1/2.75 the first arc gives 1, and the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1
// as well, so there is no jump. Changing one constant breaks a joint.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitudes below 1 would not reach the end value; the phase shift keeps the curve through 1.
void ElasticShape(float& amplitude, float period, float& shift) {
    // This branch also keeps asin within its domain, since 1 / amplitude would exceed 1. At
    // amplitude 1 both branches agree: asin(1) is a quarter turn, which is period / 4.
    if (amplitude < 1) {
        amplitude = 1;
        shift = period / 4;
    } else {
        // Chosen so that amplitude * sin(shift * TWO_PI / period) is 1. Amplitude 2 with period
        // 0.3 gives asin(0.5), a twelfth of a turn, so the shift is 0.025.
        shift = period / TWO_PI * std::asin(1 / amplitude);
    }
}

struct EaseEntry {
    Ease ease;
    const char* name;
};
// Searched linearly in both directions, so the order is free. A new ease needs a row here, or
// EaseName reports it as "linear" and ParseEase rejects its name.
constexpr EaseEntry EASE_NAMES[] = {
    {Ease::Linear, "linear"},
    {Ease::InSine, "in-sine"},
    {Ease::OutSine, "out-sine"},
    {Ease::InOutSine, "in-out-sine"},
    {Ease::InQuad, "in-quad"},
    {Ease::OutQuad, "out-quad"},
    {Ease::InOutQuad, "in-out-quad"},
    {Ease::InCubic, "in-cubic"},
    {Ease::OutCubic, "out-cubic"},
    {Ease::InOutCubic, "in-out-cubic"},
    {Ease::InQuart, "in-quart"},
    {Ease::OutQuart, "out-quart"},
    {Ease::InOutQuart, "in-out-quart"},
    {Ease::InQuint, "in-quint"},
    {Ease::OutQuint, "out-quint"},
    {Ease::InOutQuint, "in-out-quint"},
    {Ease::InExpo, "in-expo"},
    {Ease::OutExpo, "out-expo"},
    {Ease::InOutExpo, "in-out-expo"},
    {Ease::InCirc, "in-circ"},
    {Ease::OutCirc, "out-circ"},
    {Ease::InOutCirc, "in-out-circ"},
    {Ease::InBack, "in-back"},
    {Ease::OutBack, "out-back"},
    {Ease::InOutBack, "in-out-back"},
    {Ease::InElastic, "in-elastic"},
    {Ease::OutElastic, "out-elastic"},
    {Ease::InOutElastic, "in-out-elastic"},
    {Ease::InBounce, "in-bounce"},
    {Ease::OutBounce, "out-bounce"},
    {Ease::InOutBounce, "in-out-bounce"},
};

}  // namespace

float DefaultAmplitude(Ease ease) {
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return EASE_DEFAULT_OVERSHOOT;
        default:
            return EASE_DEFAULT_AMPLITUDE;
    }
}

float Sample(Ease ease, float t) {
    // The default period of 0 lets each elastic case below choose its own.
    return Sample(ease, t, DefaultAmplitude(ease), EASE_DEFAULT_PERIOD);
}

float Sample(Ease ease, float t, float amplitude, float period) {
    // Exact ends for every curve, so a finished tween lands on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    // From here t lies strictly between 0 and 1; the negated test above also sent NaN to 0. The
    // expo curves depend on the early returns: OutExpo at 1 would give 1 - 2^-10, about 0.999.
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The in-out power curves play the in curve at half size, then its mirror image. Here
            // t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            // The leading factor makes the first half end at 0.5: 8 * 0.5^4 = 0.5. It doubles with
            // each higher power.
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            // Negative while t is below amplitude / (amplitude + 1). With the default overshoot, t
            // = 0.5 gives about -0.088.
            return t * t * ((amplitude + 1) * t - amplitude);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (amplitude + 1) * u * u * u + amplitude * u * u;
        }
        case Ease::InOutBack: {
            float s = amplitude * 1.525f;
            // u runs from 0 to 2. The first half is an in curve; subtracting 2 then moves u to
            // [-1, 0) for the out curve, and both halves give 0.5 at the joint.
            float u = 2 * t;
            if (u < 1) return u * u * ((s + 1) * u - s) / 2;
            u -= 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InElastic: {
            // The period is a divisor, so zero and negative values are replaced before
            // ElasticShape uses it.
            float p = period > 0 ? period : 0.3f, a = amplitude, s;
            ElasticShape(a, p, s);
            float u = t - 1;
            return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * TWO_PI / p));
        }
        case Ease::OutElastic: {
            float p = period > 0 ? period : 0.3f, a = amplitude, s;
            ElasticShape(a, p, s);
            return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * TWO_PI / p) + 1;
        }
        case Ease::InOutElastic: {
            float p = period > 0 ? period : 0.45f, a = amplitude, s;
            ElasticShape(a, p, s);
            // u runs from -1 to 1. At u = 0 the shifted sine times the amplitude is -1, so both
            // branches give 0.5.
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * a * std::pow(2.0f, 10 * u) * std::sin((u - s) * TWO_PI / p);
            return a * std::pow(2.0f, -10 * u) * std::sin((u - s) * TWO_PI / p) * 0.5f + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a half-size bounce. OutBounce(0.5) is 0.765625, so t = 0.25 gives about
            // 0.117 and t = 0.75 about 0.883.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which then behaves as linear.
    return t;
}

const char* EaseName(Ease ease) {
    for (const auto& e : EASE_NAMES)
        if (e.ease == ease) return e.name;
    return "linear";
}

// The match is exact, including case. On failure `out` keeps its old value, so a caller can preset
// a default.
bool ParseEase(const char* name, Ease& out) {
    if (!name) return false;
    for (const auto& e : EASE_NAMES)
        if (std::strcmp(e.name, name) == 0) {
            out = e.ease;
            return true;
        }
    return false;
}

}  // namespace engine
