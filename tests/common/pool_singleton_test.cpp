/*
 * Drives an object pool and a self-creating singleton inside a live engine world. A Harness comes
 * first in each test, since the objects need a world to live in; frames are then advanced where
 * the outcome depends on start-up or on an object being destroyed.
 */
#include <gtest/gtest.h>

#include "common/ObjectPool.h"
#include "common/Singleton.h"
#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace Velloran;

namespace {

struct Pooled : Component {
    int serial = 0;
};

struct Manager : Singleton<Manager> {
    int value = 0;
};

}  // namespace

TEST(ObjectPool, GrowsWhenEmptyAndHandsOutTheOldestFirst) {
    testing_support::Harness h;
    int made = 0;
    auto* pool = GameObject::Create("pool")->AddComponent<ObjectPool<Pooled>>();
    // Captures made by reference, so the count runs on across Get calls and numbers the items 1,
    // 2.
    pool->Builder = [&](Transform* parent) {
        auto* go = GameObject::Create("item", parent);
        go->AddComponent<Pooled>()->serial = ++made;
        return go;
    };
    EXPECT_EQ(ObjectPool<Pooled>::Instance(), pool);

    Pooled* first = pool->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().ActiveSelf()) << "handed out inactive; the caller activates";
    EXPECT_EQ(first->gameObject().Parent(), &pool->gameObject());
    Pooled* second = pool->Get();
    EXPECT_EQ(made, 2);

    // Returned in the order second, first, so a last-in, first-out pool would hand back first here
    // and fail.
    pool->Return(second);
    pool->Return(first);
    EXPECT_EQ(pool->Get(), second) << "first in, first out";
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(made, 2);
}

TEST(ObjectPool, PrefillsOnStartAndReportsATemplateWithoutTheComponent) {
    testing_support::Harness h;
    Templates::Register("NotPooled", [](Transform* p) { return GameObject::Create("np", p); });
    auto* pool = GameObject::Create("pool")->AddComponent<ObjectPool<Pooled>>();
    pool->TemplateName = "NotPooled";
    EXPECT_EQ(pool->Get(), nullptr);
    h.Frames(1);  // let the bad instance go

    Templates::Register("Pooled", [](Transform* p) {
        auto* go = GameObject::Create("p", p);
        go->AddComponent<Pooled>();
        return go;
    });
    auto* filled = GameObject::Create("pool2")->AddComponent<ObjectPool<Pooled>>();
    filled->TemplateName = "Pooled";
    // Set before the first frame, because the queue is filled on start. Nothing calls Get on this
    // pool, so the 3 come from the prefill alone.
    filled->InitialSize = 3;
    h.Frames(1);
    EXPECT_EQ(filled->QueuedCount(), 3u);
}

TEST(Singleton, CreatesItselfAndASecondOneDestroysItsOwnObject) {
    testing_support::Harness h;
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().Name(), "Manager");
    EXPECT_EQ(m->gameObject().GetScene(), &World::Get().PersistentScene());
    // Marks this instance: a fresh Manager would read 0, so 7 afterwards shows that the first one
    // survived.
    m->value = 7;

    auto* other = GameObject::Create("other");
    other->AddComponent<Manager>();
    h.Frames(1);
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(Manager::Instance()->value, 7);
    EXPECT_EQ(FindObject("other"), nullptr) << "the duplicate's object is gone";
}
