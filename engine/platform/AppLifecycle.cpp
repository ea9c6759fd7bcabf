/*
 * Keeps the process's pause and focus flags and broadcasts their changes through World. The
 * setters drop repeats, store the new value, cancel input when leaving, and broadcast last. A
 * component that asks from its callback therefore already reads the new state.
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct LifecycleState {
    bool paused = false;
    bool focused = true;
    bool installed = false;
};

LifecycleState& TheLifecycle() {
    static LifecycleState s;
    if (!s.installed) {
        // Set before AddSystem, so a call back into TheLifecycle, as the reset callback makes,
        // does not register a second system.
        s.installed = true;
        World::Get().AddSystem(
            World::Phase::EndOfFrame, [] {},
            [] {
                TheLifecycle().paused = false;
                TheLifecycle().focused = true;
            });
    }
    return s;
}

}  // namespace

void AppLifecycle::SetPaused(bool paused) {
    LifecycleState& s = TheLifecycle();
    if (s.paused == paused) return;
    s.paused = paused;
    // A press in progress when the app goes away must not land as a tap when it comes back.
    if (paused) Input::Cancel();
    World::Get().BroadcastPause(paused);
}

void AppLifecycle::SetFocused(bool focused) {
    LifecycleState& s = TheLifecycle();
    if (s.focused == focused) return;
    s.focused = focused;
    if (!focused) Input::Cancel();
    World::Get().BroadcastFocus(focused);
}

bool AppLifecycle::Paused() {
    return TheLifecycle().paused;
}

bool AppLifecycle::Focused() {
    return TheLifecycle().focused;
}

}  // namespace engine
