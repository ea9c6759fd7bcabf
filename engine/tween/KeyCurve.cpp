/*
 * Builds key curves and samples them. Evaluate finds the surrounding keys by binary search, so the
 * constructor and AddKey must both keep the keys sorted by time.
 */
#include "engine/tween/KeyCurve.h"

#include <algorithm>

namespace engine {

KeyCurve::KeyCurve(std::vector<Key> keys) : _keys(std::move(keys)) {
    // Stable, so keys with equal times keep their given order.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

KeyCurve KeyCurve::Linear01() {
    return KeyCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}
KeyCurve KeyCurve::EaseInOut01() {
    return KeyCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
}

void KeyCurve::AddKey(Key key) {
    // A key with an existing time goes after its equals, matching the constructor.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.Time,
                               [](float t, const Key& k) { return t < k.Time; });
    _keys.insert(it, key);
}

float KeyCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (time <= _keys.front().Time) return _keys.front().Value;
    if (time >= _keys.back().Time) return _keys.back().Value;
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    // The early returns put time between the first and last key, so both neighbours exist.
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.Time - a.Time;
    if (span <= 0) return b.Value;
    float u = (time - a.Time) / span;
    float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite; tangents are slopes per unit of time, hence the span.
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    // EaseInOut01 at 0.5: the tangents vanish and h01 is 0.5, giving 0.5.
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

}  // namespace engine
