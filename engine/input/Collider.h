#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Components that want taps on their object implement this next to Component:
//   class Branch : public Component, public ITapHandler { void OnTap() override; };
// A tap that reaches an object's collider calls OnTap on every enabled tap handler on that object.
class ITapHandler {
public:
    virtual ~ITapHandler() = default;
    virtual void OnTap() = 0;
};

// Tappable area of a world object, in the object's local space (its rotation and scale apply).
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    Vec2 Offset;

    // Is a world point inside?
    virtual bool OverlapPoint(Vec2 world) const = 0;

    // Creation order (the newer of two equal colliders is on top).
    std::uint64_t Sequence() const { return _sequence; }

    // The topmost active, enabled collider containing the world point, or null. Topmost: the
    // highest draw layer, then order, of the renderer on the collider's object (or the first one
    // below it); then the newest collider.
    static Collider2D* TopmostAt(Vec2 world);
    static std::vector<Collider2D*> All();

private:
    std::uint64_t _sequence = 0;
    std::size_t _slot = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 Size{1, 1};
    bool OverlapPoint(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float Radius = 0.5f;
    bool OverlapPoint(Vec2 world) const override;
};

}  // namespace engine
