/*
 * Exercises event subscriptions, scene loading and templates created by name. The event tests work
 * on a bare Event without a world. The scene and template tests set up a harness first, and the
 * scene test steps frames, since a requested load takes effect in a frame and not in the call
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace engine;

TEST(Event, HandlersMayUnsubscribeAndSubscribeDuringACall) {
    Event<int> e;
    std::vector<std::string> calls;
    Subscription b, c, late;
    Subscription a = e.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        b.Reset();  // removes a later handler mid-call: it must not run
        // A handler added mid-call waits for the next Invoke, so the first call logs just a1 and
        // c1.
        late = e.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    c = e.Subscribe([&](int v) {
        calls.push_back("c" + std::to_string(v));
        c.Reset();  // removes itself
    });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    // Drops a so that the second call does not subscribe late afresh. With b and c already gone,
    // late2 is the one entry left.
    a.Reset();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late2"}));
}

TEST(Event, SubscriptionsEndWithTheirOwnerAndOutliveTheEvent) {
    int n = 0;
    auto e = std::make_unique<Event<>>();
    {
        Subscription s = e->Subscribe([&] { ++n; });
        e->Invoke();
    }
    e->Invoke();
    EXPECT_EQ(n, 1);
    Subscription dangling = e->Subscribe([&] { ++n; });
    e.reset();
    dangling.Reset();  // must be harmless
    SUCCEED();
}

namespace {

struct Marker : Component {
    // Static, so the test can count without reaching the component, which the scene's builder
    // creates out of its sight.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

}  // namespace

TEST(Scenes, AsyncLoadHoldsActivationAndPersistentObjectsSurvive) {
    testing_support::Harness h;
    World& w = World::Get();
    w.RegisterScene(0, "Preload", [] { GameObject::Create("boot"); });
    w.RegisterScene(1, "Game", [] { GameObject::Create("board")->AddComponent<Marker>(); });
    w.LoadScene(0);
    h.Frames(1);
    auto* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    // A weak handle can still be asked after the scene switch has destroyed the object; a raw
    // pointer could not.
    Weak<GameObject> boot(FindObject("boot"));
    ASSERT_TRUE(boot);

    auto op = w.LoadSceneAsync(1);
    op->AllowSceneActivation = false;
    Marker::awakes = 0;
    h.Frames(10);
    // While activation is held, progress stops at 0.9 however many frames pass, and the old scene
    // stays in place.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(Marker::awakes, 0);
    EXPECT_TRUE(boot);

    op->AllowSceneActivation = true;
    h.Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Marker::awakes, 1);
    EXPECT_FALSE(boot);
    EXPECT_EQ(w.ActiveScene().Name(), "Game");
    EXPECT_NE(FindObject("keeper"), nullptr);
}

TEST(Templates, InstantiateByNameAndReportMissingOnes) {
    testing_support::Harness h;
    Templates::Register("Thing", [](Transform* parent) { return GameObject::Create("Thing", parent); });
    auto* parent = GameObject::Create("parent");
    auto* t = Templates::Instantiate("Thing", &parent->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Parent(), parent);
    EXPECT_EQ(Templates::Instantiate("NoSuchThing"), nullptr);
}
