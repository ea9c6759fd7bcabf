#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float CubicAt(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

float CubicSlopeAt(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

float Curve::Apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (Type) {
        case Kind::Linear:
            return t;
        case Kind::Stepped:
            return t >= 1.0f ? 1.0f : 0.0f;
        case Kind::Eased:
            return Sample(Function, t);
        case Kind::Bezier:
            break;
    }
    // x(s) is monotonic because the control x values are kept inside [0, 1]: Newton steps from
    // s = t converge fast, bisection keeps us safe where the slope flattens out.
    float x1 = std::clamp(Cx1, 0.0f, 1.0f), x2 = std::clamp(Cx2, 0.0f, 1.0f);
    float lo = 0, hi = 1, s = t;
    for (int i = 0; i < 12; ++i) {
        float x = CubicAt(x1, x2, s) - t;
        if (std::fabs(x) < 1e-6f) break;
        if (x > 0)
            hi = s;
        else
            lo = s;
        float slope = CubicSlopeAt(x1, x2, s);
        float next = slope > 1e-6f ? s - x / slope : (lo + hi) / 2;
        s = (next <= lo || next >= hi) ? (lo + hi) / 2 : next;
    }
    return CubicAt(Cy1, Cy2, s);
}

}  // namespace engine
