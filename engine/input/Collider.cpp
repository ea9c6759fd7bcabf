/*
 * Keeps one shared list of live colliders and finds which of them is on top at a world point.
 * Construction appends to the list and destruction blanks the slot, so every walk over it has to
 * skip nulls. Shapes test a point in local space, after undoing the object's transform. The list
 * has no lock, so creating, destroying and querying colliders belong on one thread.
 */
#include "engine/input/Collider.h"

#include <climits>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
struct ColliderRegistry {
    std::vector<Collider2D*> slots;
    std::size_t holes = 0;
    std::uint64_t nextSequence = 1;
};
ColliderRegistry& TheColliders() {
    static ColliderRegistry r;
    return r;
}

Vec2 ToLocal(const Collider2D& c, Vec2 world, bool& ok) {
    Affine2D m = c.transform().LocalToWorld();
    // A zero scale leaves no inverse. Callers must check ok, because the zero vector returned then
    // could lie inside the shape.
    ok = m.Determinant() != 0;
    return ok ? m.Inverse().Apply(world) : Vec2{};
}

std::tuple<int, int, std::uint64_t> StackKey(const Collider2D& c) {
    const GameObject& o = c.gameObject();
    const Renderer* r = o.GetComponent<Renderer>();
    if (!r) r = o.GetComponentInChildren<Renderer>();
    if (!r) return {0, 0, c.Sequence()};
    return {r->Layer(), r->Order(), c.Sequence()};
}
}  // namespace

Collider2D::Collider2D() {
    auto& r = TheColliders();
    _sequence = r.nextSequence++;
    _slot = r.slots.size();
    r.slots.push_back(this);
}

Collider2D::~Collider2D() {
    auto& r = TheColliders();
    r.slots[_slot] = nullptr;
    // Compacts only above 64 holes and when they outnumber live entries: 65 holes compact 129
    // slots but not 130. Survivors keep their order and get their new _slot, or a later destructor
    // would blank another collider's entry.
    if (++r.holes > 64 && r.holes * 2 > r.slots.size()) {
        std::size_t out = 0;
        for (Collider2D* x : r.slots)
            if (x) {
                x->_slot = out;
                r.slots[out++] = x;
            }
        r.slots.resize(out);
        r.holes = 0;
    }
}

std::vector<Collider2D*> Collider2D::All() {
    std::vector<Collider2D*> out;
    for (Collider2D* c : TheColliders().slots)
        if (c) out.push_back(c);
    return out;
}

Collider2D* Collider2D::TopmostAt(Vec2 world) {
    Collider2D* best = nullptr;
    std::tuple<int, int, std::uint64_t> bestKey{INT_MIN, INT_MIN, 0};
    for (Collider2D* c : TheColliders().slots) {
        if (!c || !c->IsActiveAndEnabled() || !c->OverlapPoint(world)) continue;
        auto key = StackKey(*c);
        if (!best || key > bestKey) {
            best = c;
            bestKey = key;
        }
    }
    return best;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    bool ok = false;
    Vec2 p = ToLocal(*this, world, ok) - Offset;
    return ok && std::abs(p.x) <= Size.x * 0.5f && std::abs(p.y) <= Size.y * 0.5f;
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
    bool ok = false;
    Vec2 p = ToLocal(*this, world, ok) - Offset;
    return ok && p.x * p.x + p.y * p.y <= Radius * Radius;
}

}  // namespace engine
