#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, z rotation (degrees) and scale of a game object relative to its parent. A negative
// x scale mirrors the object and everything under it. The hierarchy itself lives in GameObject;
// the transform reads it from there.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    GameObject& gameObject() const { return _owner; }

    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    void SetLocalScale(float s) { _localScale = {s, s, s}; }

    // World space.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;

    Affine2D LocalMatrix() const { return Affine2D::Trs(_localPosition, _localRotation, _localScale); }
    Affine2D LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Parent() const;
    // Keeps the world position, rotation and scale when asked to (the default), else the local ones.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view name) const;  // a direct child, or a path "a/b/c"
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

private:
    GameObject& _owner;
    Vec3 _localPosition;
    float _localRotation = 0;
    Vec3 _localScale = Vec3::One();
};

}  // namespace engine
