/*
 * Checks the order and timing of component hooks as objects are created, switched on and off,
 * reparented by activation and destroyed. Recorder components append "tag.Hook" to one shared log,
 * and the tests compare that log with the expected sequence after direct calls and after stepped
 * frames. What a call triggers at once and what waits for a frame is told apart by looking at the
 * log before and after stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Lives outside the components so that OnDestroy entries can still be read once their recorder is
// gone.
std::vector<std::string> g_log;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { g_log.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(_tag + ".OnEnable"); }
    void Start() override { g_log.push_back(_tag + ".Start"); }
    void Update() override { g_log.push_back(_tag + ".Update"); }
    void OnDisable() override { g_log.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(_tag + ".OnDestroy"); }

private:
    std::string _tag;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Runs after the harness member is built, so the log starts empty whatever earlier tests or
    // the set-up left in it.
    void SetUp() override { g_log.clear(); }
    testing_support::Harness harness;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderOverAnObjectsLife) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(g_log, (Calls{"a.Awake", "a.OnEnable"}));
    harness.Frames(2);
    EXPECT_EQ(g_log, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
    g_log.clear();
    GameObject::Destroy(go);
    EXPECT_TRUE(g_log.empty()) << "destroy is deferred to the end of the frame";
    harness.Frames(1);
    // The object still gets its Update in the frame that destroys it.
    EXPECT_EQ(g_log, (Calls{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ParentActivationReachesChildren) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>("c");
    harness.Frames(1);
    g_log.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched; it is off just because its parent is.
    EXPECT_TRUE(child->ActiveSelf());
    harness.Frames(1);
    EXPECT_EQ(g_log, (Calls{"c.OnDisable"})) << "no Update while the parent is inactive";

    g_log.clear();
    parent->SetActive(true);
    harness.Frames(1);
    // No second Awake or Start: those belong to the first activation and the first update.
    EXPECT_EQ(g_log, (Calls{"c.OnEnable", "c.Update"}));

    g_log.clear();
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // The single OnDisable comes from the child's own switch. The parent's two changes leave its
    // state as it was, so they log nothing.
    EXPECT_EQ(g_log, (Calls{"c.OnDisable"})) << "an inactive child stays inactive when its parent comes back";
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationAndStartForFirstUpdate) {
    auto* go = GameObject::Create("late", nullptr, /*active=*/false);
    auto* r = go->AddComponent<Recorder>("late");
    EXPECT_TRUE(g_log.empty());
    harness.Frames(1);
    EXPECT_TRUE(g_log.empty());
    go->SetActive(true);
    EXPECT_EQ(g_log, (Calls{"late.Awake", "late.OnEnable"}));
    // Disabled before a frame has run, so Start is still owed and comes after the second OnEnable.
    r->SetEnabled(false);
    harness.Frames(1);
    EXPECT_EQ(g_log, (Calls{"late.Awake", "late.OnEnable", "late.OnDisable"})) << "no Start while disabled";
    r->SetEnabled(true);
    harness.Frames(1);
    EXPECT_EQ(g_log, (Calls{"late.Awake", "late.OnEnable", "late.OnDisable", "late.OnEnable", "late.Start",
                            "late.Update"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndWeakHandlesNotice) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    auto* rec = child->AddComponent<Recorder>("c");
    Weak<GameObject> weakChild(child);
    Weak<Recorder> weakRec(rec);
    GameObject::Destroy(parent);
    // Destroy marks the whole subtree at once and hides it from FindObject, but the memory stays
    // until the frame ends, so the weak handle still holds.
    EXPECT_TRUE(weakChild);
    EXPECT_TRUE(child->IsDestroyPending());
    EXPECT_EQ(FindObject("c"), nullptr);
    harness.Frames(1);
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(weakRec);
    EXPECT_EQ(g_log.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, ComponentLookUp) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    auto* a = leaf->AddComponent<Recorder>("a");
    auto* b = mid->AddComponent<Recorder>("b");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), b) << "depth first, nearest first";
    // The search upwards begins with the object itself, so leaf finds its own a before b on mid.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), a);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
    mid->SetActive(false);
    // Inactive objects are skipped by default, and with mid go all below it, so a on leaf is not
    // found either.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), b);
    // Paths are relative to the transform asked, and an inactive object on the way does not stop
    // the search.
    EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        // Limits the spawning to one object, as Update runs again in the second frame.
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            GameObject::Create("late")->AddComponent<Recorder>("late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    harness.Frames(1);
    EXPECT_EQ(g_log, (Calls{"late.Awake", "late.OnEnable"}));
    harness.Frames(1);
    EXPECT_EQ(g_log, (Calls{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}
