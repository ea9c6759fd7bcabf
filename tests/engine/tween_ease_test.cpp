/*
 * Checks the easing functions and key curves that turn a progress value into an eased one. Sample
 * is compared with hand-worked points, then run over the full ease table for the shared rules:
 * exact ends, clamping and names that parse back. Peak and Trough scan a curve for its extremes,
 * which shows how far the back and elastic eases leave the 0 to 1 range. The key curve test covers
 * the presets, key order and times outside the keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/KeyCurve.h"

using namespace engine;

namespace {

// The tests for exact ends and for names loop over this table, so an ease left out of it is
// checked by neither.
constexpr Ease ALL_EASES[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// Highest of 1001 evenly spaced samples. Both ends are included, so an ease that finishes on 1
// yields at least 1, and a result above 1 means overshoot.
float Peak(Ease ease, float amplitude, float period = EASE_DEFAULT_PERIOD) {
    float peak = -1e9f;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Sample(ease, i / 1000.0f, amplitude, period));
    return peak;
}

// Lowest sample with the default shape parameters; below 0 means the curve dips under its start.
float Trough(Ease ease) {
    float low = 1e9f;
    for (int i = 0; i <= 1000; ++i) low = std::min(low, Sample(ease, i / 1000.0f));
    return low;
}

}  // namespace

TEST(TweenEase, KnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas: OutQuad at 0.5 is 1 - 0.5^2 = 0.75, OutExpo is 1 - 2^-5
    // = 0.96875, and OutBounce first touches 1 at t = 1 / 2.75.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        // Back with the default overshoot s: t^2 ((s + 1) t - s).
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Sample(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(TweenEase, EveryEaseStartsAndEndsExactlyAndClamps) {
    for (Ease e : ALL_EASES) {
        EXPECT_EQ(Sample(e, 0), 0.0f) << EaseName(e);
        EXPECT_EQ(Sample(e, 1), 1.0f) << EaseName(e);
        EXPECT_EQ(Sample(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(Sample(e, 2), 1.0f) << EaseName(e);
        // NaN fails every ordered comparison, so a plain clamp could let it through; it has to
        // come out as the start value.
        EXPECT_EQ(Sample(e, std::nanf("")), 0.0f) << EaseName(e);
        // Shape parameters other than the defaults must not move the end point.
        EXPECT_EQ(Sample(e, 1, 1.2f, 0.5f), 1.0f) << EaseName(e);
    }
}

TEST(TweenEase, BackOvershootsAndUndershoots) {
    EXPECT_GT(Peak(Ease::OutBack, EASE_DEFAULT_OVERSHOOT), 1.05f);
    EXPECT_LT(Trough(Ease::InBack), -0.05f);
    // A larger overshoot goes further.
    EXPECT_GT(Peak(Ease::OutBack, 3.0f), Peak(Ease::OutBack, EASE_DEFAULT_OVERSHOOT));
    // Overshoot 0 is a plain cubic that never passes 1.
    EXPECT_LE(Peak(Ease::OutBack, 0.0f), 1.0f);
}

TEST(TweenEase, ElasticAmplitudeAndPeriod) {
    float plain = Peak(Ease::OutElastic, 1.0f);
    float strong = Peak(Ease::OutElastic, 1.2f);
    EXPECT_GT(plain, 1.0f);
    EXPECT_GT(strong, plain + 0.02f);
    // Amplitudes below 1 behave as 1, so the curve still ends on 1.
    EXPECT_FLOAT_EQ(Peak(Ease::OutElastic, 0.5f), plain);
    // The default period is 0.3; a longer period swings fewer times.
    EXPECT_FLOAT_EQ(Sample(Ease::OutElastic, 0.37f, 1.2f, 0.3f), Sample(Ease::OutElastic, 0.37f, 1.2f));
    // Counts how often the curve passes its final value 1. A sample of exactly 1 counts as not
    // above it.
    auto crossings = [](float period) {
        int n = 0;
        float prev = 0;
        for (int i = 1; i <= 1000; ++i) {
            float v = Sample(Ease::OutElastic, i / 1000.0f, 1.0f, period) - 1;
            // The first sample is skipped because prev still holds its initial 0, not a sample.
            if (i > 1 && (v > 0) != (prev > 0)) ++n;
            prev = v;
        }
        return n;
    };
    EXPECT_GT(crossings(0.15f), crossings(0.6f));
    // In-elastic dips below 0 before it leaves.
    EXPECT_LT(Trough(Ease::InElastic), 0.0f);
}

TEST(TweenEase, NamesRoundTrip) {
    for (Ease e : ALL_EASES) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(e), parsed)) << EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    // Set to something other than Linear, so a failed parse that overwrote it with the first ease
    // would show.
    Ease out = Ease::OutQuad;
    EXPECT_FALSE(ParseEase("out-wobble", out));
    EXPECT_FALSE(ParseEase(nullptr, out));
    EXPECT_EQ(out, Ease::OutQuad);
    EXPECT_STREQ(EaseName(Ease::OutElastic), "out-elastic");
}

TEST(TweenKeyCurve, EvaluatesBetweenAndBeyondItsKeys) {
    KeyCurve linear = KeyCurve::Linear01();
    EXPECT_NEAR(linear(0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR(linear(0.8f), 0.8f, 1e-6f);

    KeyCurve smooth = KeyCurve::EaseInOut01();
    EXPECT_NEAR(smooth(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(smooth(0.25f), 0.15625f, 1e-6f);  // 3u^2 - 2u^3
    // Before the first key and after the last one the curve holds that key's value.
    EXPECT_EQ(smooth(-1.0f), 0.0f);
    EXPECT_EQ(smooth(3.0f), 1.0f);

    // Keys given out of order; a middle key is hit exactly.
    KeyCurve hump({{1, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 2, 0, 0}});
    EXPECT_EQ(hump(0.5f), 2.0f);
    // Time 0.25 is midway between value 0 at time 0 and value 2 at time 0.5, and the flat keys
    // make the rise symmetrical, giving 1.
    EXPECT_NEAR(hump(0.25f), 1.0f, 1e-6f);
    EXPECT_EQ(hump(1.0f), 0.0f);

    // A curve without keys evaluates to 0.
    EXPECT_EQ(KeyCurve()(0.5f), 0.0f);
    KeyCurve added;
    added.AddKey({1, 1, 0, 0});
    added.AddKey({0, 0, 0, 0});
    // AddKey keeps the keys in time order: the one added second has the earlier time and comes
    // first.
    EXPECT_EQ(added.Keys().front().Time, 0.0f);
}
