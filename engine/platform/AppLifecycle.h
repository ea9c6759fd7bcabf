#pragma once

namespace engine {

// The app's pause and focus state. The window backend reports minimise/restore and the mobile
// background/foreground events as pause, focus lost/gained as focus; the automation driver calls
// the same functions, so headless runs go down the path a real event takes. Each change reaches
// every active component once (OnApplicationPause / OnApplicationFocus); repeating the current
// state does nothing. Main thread only. World::Reset returns to running and focused.
class AppLifecycle {
public:
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static bool Paused();
    static bool Focused();
};

}  // namespace engine
