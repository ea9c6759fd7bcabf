#pragma once

#include <string>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Math.h"

namespace engine {

// A named event the animation raises at a time. Int, Float and String carry the event's values:
// the defaults from the skeleton's event list unless the key overrides them.
struct EventData {
    std::string Name;
    int Int = 0;
    float Float = 0;
    std::string String;
};

struct AnimationEvent {
    float Time = 0;
    EventData Data;
};

// Keys of one property, sorted by time. Curve is how a key eases towards the next one.
template <class V>
struct Keyframe {
    float Time = 0;
    V Value{};
    Curve Easing;
};

template <class V>
struct Timeline {
    std::vector<Keyframe<V>> Keys;
    bool Empty() const { return Keys.empty(); }
};

// Bone keys are relative to the setup pose: translate adds to it, rotate adds degrees, scale
// multiplies it.
struct BoneTimelines {
    int Bone = 0;
    Timeline<Vec2> Translate;
    Timeline<float> Rotate;
    Timeline<Vec2> Scale;
};

// Slot keys: the attachment shown (always stepped; an empty name hides the slot) and the tint.
struct SlotTimelines {
    int Slot = 0;
    Timeline<std::string> Attachment;
    Timeline<Color> Tint;
};

struct Animation {
    std::string Name;
    float Duration = 0;
    std::vector<BoneTimelines> Bones;
    std::vector<SlotTimelines> Slots;
    std::vector<AnimationEvent> Events;  // sorted by time
};

// Value of a timeline at `time`: the first key before it, the last key after it, and in between
// the two neighbouring keys blended by the earlier key's curve. Attachment names never blend.
float Sample(const Timeline<float>& timeline, float time);
Vec2 Sample(const Timeline<Vec2>& timeline, float time);
Color Sample(const Timeline<Color>& timeline, float time);
const std::string& Sample(const Timeline<std::string>& timeline, float time);

}  // namespace engine
