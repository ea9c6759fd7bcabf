/*
 * Checks how transforms combine position, rotation, scale and mirroring through a parent, and how
 * reparenting treats placement and activation. The tests build small hierarchies and read back
 * world or local values, with no frame stepped between, so changes must show at once.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Compares by component with a tolerance, since rotations leave rounding errors.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(Transform, WorldPositionFollowsParentRotationScaleAndMirror) {
    testing_support::Harness h;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    parent->transform().SetLocalPosition({2, 1, 0});
    child->transform().SetLocalPosition({1, 0, 0});

    struct Case {
        float rotation;
        Vec3 scale;
        Vec3 expected;
    };
    // The child sits one unit along the parent's x, and the parent is at (2, 1). A turn of 90
    // degrees moves that unit to y, giving (2, 2); scale 2 gives (4, 1); the mirror points it the
    // other way, giving (1, 1).
    for (const Case& c : {Case{0, {1, 1, 1}, {3, 1, 0}}, Case{90, {1, 1, 1}, {2, 2, 0}},
                          Case{0, {2, 2, 1}, {4, 1, 0}}, Case{0, {-1, 1, 1}, {1, 1, 0}}}) {
        parent->transform().SetLocalRotation(c.rotation);
        parent->transform().SetLocalScale(c.scale);
        ExpectNear(child->transform().Position(), c.expected);
    }
}

TEST(Transform, SetPositionAndInverseRoundTripUnderAMirroredParent) {
    testing_support::Harness h;
    auto* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({-3, 2, 0});
    parent->transform().SetLocalScale({-1.5f, 0.5f, 1});
    parent->transform().SetLocalRotation(30);
    auto* child = GameObject::Create("c", &parent->transform());
    child->transform().SetPosition({1, 1, 0});
    ExpectNear(child->transform().Position(), {1, 1, 0});
    ExpectNear(parent->transform().InverseTransformPoint(parent->transform().TransformPoint({0.5f, -2, 0})),
               {0.5f, -2, 0});
}

TEST(Transform, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
    testing_support::Harness h;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    b->transform().SetLocalPosition({5, 0, 0});
    b->transform().SetLocalScale({-1, 1, 1});
    auto* c = GameObject::Create("c", &a->transform());
    c->transform().SetLocalPosition({1, 2, 0});
    c->transform().SetLocalRotation(10);

    c->transform().SetParent(&b->transform());
    // b lies at x 5 and is mirrored, so the kept world x of 1 becomes a local x of 4, as 5 - 4 =
    // 1.
    ExpectNear(c->transform().Position(), {1, 2, 0});
    EXPECT_NEAR(c->transform().Rotation(), 10, 1e-3f);
    EXPECT_EQ(c->transform().Parent(), &b->transform());
    EXPECT_EQ(a->transform().ChildCount(), 0);

    c->transform().SetParent(&a->transform(), /*worldPositionStays=*/false);
    // The local values worked out under b are carried over as they are, so the world position
    // changes this time.
    ExpectNear(c->transform().LocalPosition(), {4, 2, 0});
    EXPECT_LT(c->transform().LocalScale().x, 0) << "the mirror stays on x";
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    testing_support::Harness h;
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* c = GameObject::Create("c");
    c->transform().SetParent(&off->transform());
    EXPECT_FALSE(c->ActiveInHierarchy());
    c->transform().SetParent(nullptr);
    // The object's own flag was never cleared, so leaving the inactive parent makes it active
    // again.
    EXPECT_TRUE(c->ActiveInHierarchy());
}
