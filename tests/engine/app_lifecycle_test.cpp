#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AppLifecycle.h"
#include "tests/support/Harness.h"

namespace {

using engine::AppLifecycle;

struct Listener : engine::Component {
    std::vector<bool> pauses, focuses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }
};

// The platform may report a state twice (minimised, then sent to the background): each change
// reaches a listener once, and a disabled component hears nothing.
TEST(AppLifecycle, EachChangeReachesEveryActiveListenerOnce) {
    testing_support::Harness harness;
    auto* listener = engine::GameObject::Create("listener")->AddComponent<Listener>();
    auto* off = engine::GameObject::Create("off")->AddComponent<Listener>();
    off->SetEnabled(false);
    for (bool paused : {true, true, false, false, true}) AppLifecycle::SetPaused(paused);
    for (bool focused : {false, true, true}) AppLifecycle::SetFocused(focused);
    EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(listener->focuses, (std::vector<bool>{false, true}));
    EXPECT_TRUE(off->pauses.empty());
    EXPECT_TRUE(AppLifecycle::Paused());

    engine::World::Reset();  // a fresh run is in the foreground
    EXPECT_FALSE(AppLifecycle::Paused());
    EXPECT_TRUE(AppLifecycle::Focused());
}

}  // namespace
