/*
 * Works out world-space values on demand by walking up the parent chain, so nothing is cached and
 * a change to an ancestor shows at once. World setters convert back to local values through the
 * parent. The matrices cover x and y, while depth is summed separately. Reparenting and reordering
 * move the owning pointers between child lists and scene roots.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float RAD_TO_DEG = 180.0f / 3.14159265358979323846f;

// Splits a matrix into position, rotation and scale. A mirror is always put on x (keeping the sign
// of y scale the object had), so a mirrored object reads as "negative x scale", never as "rotated by
// 180 with a negative y".
void Decompose(const Affine2D& m, bool negativeY, Vec3& pos, float& rot, Vec3& scale) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    // With an x axis of length 2 and a determinant of -6, negativeY keeps sx at 2 and yields sy =
    // -3; without it sx becomes -2 and sy 3.
    if ((m.Determinant() < 0) != negativeY) sx = -sx;
    // A zero-length x axis has no direction, and dividing by it must be avoided.
    rot = sx == 0 ? 0 : std::atan2(m.b / sx, m.a / sx) * RAD_TO_DEG;
    float sy = sx == 0 ? 0 : m.Determinant() / sx;
    pos.x = m.tx;
    pos.y = m.ty;
    scale.x = sx;
    scale.y = sy;
}

}  // namespace

Transform* Transform::Parent() const { return _owner._parent ? &_owner._parent->_transform : nullptr; }

Affine2D Transform::LocalToWorld() const {
    Affine2D m = LocalMatrix();
    for (const GameObject* p = _owner._parent; p; p = p->_parent) m = p->_transform.LocalMatrix() * m;
    return m;
}

Vec3 Transform::Position() const {
    Affine2D m = LocalToWorld();
    float z = _localPosition.z;
    // Depths simply add up, untouched by ancestors' scale or rotation: a local z of 1 under
    // parents at 10 and 5 gives 16.
    for (const GameObject* p = _owner._parent; p; p = p->_parent) z += p->_transform._localPosition.z;
    return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vec3 world) {
    if (Transform* p = Parent())
        _localPosition = p->InverseTransformPoint(world);
    else
        _localPosition = world;
}

float Transform::Rotation() const {
    float r = _localRotation;
    for (const GameObject* p = _owner._parent; p; p = p->_parent) {
        const Transform& t = p->_transform;
        // A parent mirrored on exactly one axis reverses the turning direction of what is below
        // it. A local 30 under such a parent rotated by 10 reads -30 + 10 = -20.
        if ((t._localScale.x < 0) != (t._localScale.y < 0)) r = -r;
        r += t._localRotation;
    }
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = Parent();
    if (!p) {
        _localRotation = worldDegrees;
        return;
    }
    Vec3 ps = p->LossyScale();
    float local = worldDegrees - p->Rotation();
    // Undoes the sign flips in Rotation(): for a world angle of -20 under a mirrored root parent
    // at 10, the difference is -30 and the stored local angle is 30.
    _localRotation = ((ps.x < 0) != (ps.y < 0)) ? -local : local;
}

// Multiplies the scales axis by axis and ignores rotations in between, so it is not exact under a
// rotated, unevenly scaled hierarchy.
Vec3 Transform::LossyScale() const {
    Vec3 s = _localScale;
    for (const GameObject* p = _owner._parent; p; p = p->_parent) {
        Vec3 ps = p->_transform._localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec2 w = LocalToWorld().Apply({local.x, local.y});
    return {w.x, w.y, Position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec2 l = LocalToWorld().Inverse().Apply({world.x, world.y});
    return {l.x, l.y, world.z - Position().z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* newParent = parent ? &parent->_owner : nullptr;
    if (newParent == _owner._parent) return;
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == &_owner) return;  // would make a cycle

    // Both must be read before the links change, because they walk the current parent chain.
    Affine2D world = LocalToWorld();
    Vec3 worldPos = Position();

    // Take ownership out of the old container.
    std::unique_ptr<GameObject> owned;
    Scene* scene = _owner.GetScene();
    auto& from = _owner._parent ? _owner._parent->_children : scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& o) { return o.get() == &_owner; });
    if (it == from.end()) return;
    owned = std::move(*it);
    from.erase(it);

    _owner._parent = newParent;
    if (newParent) {
        // The scene pointer is set on roots and cleared on children.
        _owner._scene = nullptr;
        newParent->_children.push_back(std::move(owned));
    } else {
        _owner._scene = scene;
        scene->_roots.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        Affine2D local = parent ? parent->LocalToWorld().Inverse() * world : world;
        Vec3 pos, scale = _localScale;
        float rot;
        Decompose(local, _localScale.y < 0, pos, rot, scale);
        pos.z = worldPos.z - (parent ? parent->Position().z : 0);
        _localPosition = pos;
        _localRotation = rot;
        // The 2D matrix holds no z scale, so the local one is carried over unchanged.
        _localScale = {scale.x, scale.y, _localScale.z};
    }
    _owner.UpdateActiveInHierarchy(newParent ? newParent->_activeInHierarchy : true);
}

int Transform::ChildCount() const { return static_cast<int>(_owner._children.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &_owner._children[index]->_transform;
}

Transform* Transform::Find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (auto& c : _owner._children) {
        if (c->_name != head) continue;
        if (slash == std::string_view::npos) return &c->_transform;
        // When the rest of the path is not found here, the search goes on to later siblings of the
        // same name.
        if (auto* f = c->_transform.Find(name.substr(slash + 1))) return f;
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    auto& list = _owner._parent ? _owner._parent->_children : _owner.GetScene()->_roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &_owner) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = _owner._parent ? _owner._parent->_children : _owner.GetScene()->_roots;
    int from = SiblingIndex();
    // Past this point the list holds at least this object, so the clamp below has a valid range.
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts positions after the removal: moving A to 2 in A, B, C, D gives B, C, A, D.
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    auto& list = _owner._parent ? _owner._parent->_children : _owner.GetScene()->_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

}  // namespace engine
