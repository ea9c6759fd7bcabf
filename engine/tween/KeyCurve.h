#pragma once

#include <vector>

namespace engine {

// An easing curve given by keys with tangents (cubic Hermite between keys), as set on templates for
// shapes no standard ease has (a cat's jump up or down). Callable, so it can be passed wherever an
// EaseFunction is taken: `tween.SetEase(curve)`.
class KeyCurve {
public:
    struct Key {
        float Time = 0;
        float Value = 0;
        float InTangent = 0;   // slope arriving at the key
        float OutTangent = 0;  // slope leaving the key
    };

    KeyCurve() = default;
    // Keys need not be sorted; they are sorted by time here.
    explicit KeyCurve(std::vector<Key> keys);

    // A straight line from (0, 0) to (1, 1).
    static KeyCurve Linear01();
    // Flat at both ends: (0, 0) to (1, 1) with zero tangents.
    static KeyCurve EaseInOut01();

    void AddKey(Key key);
    const std::vector<Key>& Keys() const { return _keys; }

    // Before the first key the first value holds, after the last the last value; 0 without keys.
    float Evaluate(float time) const;
    float operator()(float time) const { return Evaluate(time); }

private:
    std::vector<Key> _keys;
};

}  // namespace engine
