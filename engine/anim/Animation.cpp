/*
 * Turns keyframe timelines into values at a given time. The numeric overloads go through
 * SampleLerp, which asks Locate for the pair of keys around the time and blends them with the
 * matching Mix. The string overload uses the same search but takes the earlier key whole.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

namespace engine {

namespace {

Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
float Mix(float a, float b, float t) {
    return Lerp(a, b, t);
}
Color Mix(Color a, Color b, float t) {
    return Lerp(a, b, t);
}

// Index of the last key at or before `time`, and the eased progress towards the next key.
// Returns false when `time` lies outside the keys (the caller takes the nearest end key).
template <class V>
bool Locate(const Timeline<V>& t, float time, std::size_t& index, float& progress) {
    const auto& keys = t.Keys;
    if (time <= keys.front().Time) {
        index = 0;
        return false;
    }
    if (time >= keys.back().Time) {
        index = keys.size() - 1;
        return false;
    }
    // Finds the first key strictly later than `time`. With keys at 0, 1 and 2 and time 1 it lands
    // on the key at 2, so index is 1 and progress starts from 0. The two end checks above keep
    // both index and index + 1 inside the list.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float value, const Keyframe<V>& k) { return value < k.Time; });
    index = static_cast<std::size_t>(it - keys.begin()) - 1;
    const auto& a = keys[index];
    const auto& b = keys[index + 1];
    float span = b.Time - a.Time;
    progress = a.Easing.Apply(span > 0 ? (time - a.Time) / span : 1.0f);
    return true;
}

template <class V>
V SampleLerp(const Timeline<V>& t, float time, V fallback) {
    // Must come before Locate, which reads the front and back keys without checking that there are
    // any.
    if (t.Keys.empty()) return fallback;
    std::size_t i = 0;
    float p = 0;
    if (!Locate(t, time, i, p)) return t.Keys[i].Value;
    return Mix(t.Keys[i].Value, t.Keys[i + 1].Value, p);
}

}  // namespace

float Sample(const Timeline<float>& timeline, float time) {
    return SampleLerp(timeline, time, 0.0f);
}
Vec2 Sample(const Timeline<Vec2>& timeline, float time) {
    return SampleLerp(timeline, time, Vec2{});
}
Color Sample(const Timeline<Color>& timeline, float time) {
    return SampleLerp(timeline, time, Color::White());
}

const std::string& Sample(const Timeline<std::string>& timeline, float time) {
    static const std::string none;
    if (timeline.Keys.empty()) return none;
    std::size_t i = 0;
    float p = 0;
    // The result can be ignored because Locate sets the index in all three cases. The returned
    // reference points into the timeline, so it holds only while the keys are left alone.
    Locate(timeline, time, i, p);
    return timeline.Keys[i].Value;
}

}  // namespace engine
