#pragma once

#include "engine/tween/Ease.h"

namespace engine {

// How a keyframe eases towards the next one. Sampling is pure, so tests can check any moment.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier, Eased };

    Kind Type = Kind::Linear;
    // Control points of a cubic Bezier from (0,0) to (1,1); x is time, y is progress.
    float Cx1 = 0, Cy1 = 0, Cx2 = 1, Cy2 = 1;
    // One of the standard easing functions, for Kind::Eased.
    engine::Ease Function = engine::Ease::Linear;

    static Curve Linear() { return {}; }
    static Curve Stepped() { return {Kind::Stepped}; }
    static Curve Bezier(float cx1, float cy1, float cx2, float cy2) {
        return {Kind::Bezier, cx1, cy1, cx2, cy2};
    }
    static Curve Eased(engine::Ease function) {
        Curve c;
        c.Type = Kind::Eased;
        c.Function = function;
        return c;
    }

    // Progress in [0, 1] (a Bezier may overshoot) for t in [0, 1] of the way between two keys.
    float Apply(float t) const;
};

}  // namespace engine
