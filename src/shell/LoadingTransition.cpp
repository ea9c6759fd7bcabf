/*
 * Runs the curtain as two coroutines: LoadingIn shows it, blocks input and raises the alpha, and
 * LoadingOut waits, runs the caller's action, lowers the alpha and deactivates the object.
 * Registration publishes the instance through a global weak pointer and hides it. It happens in
 * Start or earlier through CheckRegister, and only its first run has an effect. Each activation
 * after that also starts a timer that hides the curtain if LoadingOut doesn't.
 */
#include "shell/LoadingTransition.h"

#include <algorithm>

#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {
engine::Weak<LoadingTransition> g_loadingTransition;
}

LoadingTransition* LoadingTransition::Instance() {
    return g_loadingTransition.Get();
}

void LoadingTransition::Start() {
    CheckRegister();
}

void LoadingTransition::OnDestroy() {
    // Another curtain may have registered since, and its pointer must survive this one's end.
    if (g_loadingTransition.Get() == this) g_loadingTransition.Reset();
}

void LoadingTransition::CheckRegister() {
    if (!_register) Register();
}

void LoadingTransition::Register() {
    if (_register) return;
    _register = true;
    g_loadingTransition = this;
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) canvas->SetOrder(SORTING_ORDER);
    if (!gameObject().Parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
    Hide();
}

void LoadingTransition::OnEnable() {
    // Before registration no timer is needed, since Register itself ends by hiding the object.
    if (_register) StartRoutine(SafetyHide());
}

engine::Routine LoadingTransition::SafetyHide() {
    // With the default delay of 1 s this waits 2 * 1 + 1 = 3 s, longer than the 0.3 s fade and 1 s
    // wait of LoadingIn.
    co_await engine::WaitForSecondsRealtime(2 * delay_after_in_load_before_ads.Value() + 1);
    Hide();
}

void LoadingTransition::Show(int index) {
    gameObject().SetActive(true);
    int count = static_cast<int>(activeOnShows.size());
    // With three designs, -2 becomes 0 and shows the first, while 5 becomes 3, which matches none,
    // so all are switched off and -1 is recorded.
    int shown = std::clamp(index, 0, count);
    for (int i = 0; i < count; ++i)
        if (auto* o = activeOnShows[static_cast<std::size_t>(i)].Get()) o->SetActive(i == shown);
    engine::automation::Record("curtain", {{"shown", true}, {"design", shown < count ? shown : -1}});
}

void LoadingTransition::Hide() {
    // The timer and LoadingOut can both get here; the second call must not record another hide.
    if (!gameObject().ActiveSelf()) return;
    gameObject().SetActive(false);
    engine::automation::Record("curtain", {{"shown", false}});
}

void LoadingTransition::SetBlocking(bool on) {
    if (auto* blocker = graphicRaycaster.Get()) blocker->RaycastTarget = on;
    if (auto* group = canvasGroup.Get()) group->BlocksRaycasts = on;
}

engine::Routine LoadingTransition::LoadingIn(int index) {
    Show(index);
    auto* group = canvasGroup.Get();
    if (group) group->Alpha = 0;
    SetBlocking(true);
    double elapsed = 0;
    while (elapsed < FADE_SECONDS) {
        co_await engine::NextFrame();
        elapsed += engine::Time::UnscaledDeltaTime();
        // Fetched again after each wait, because the group may have been destroyed while the
        // routine was suspended.
        if (auto* g = canvasGroup.Get())
            g->Alpha = std::min(1.0f, static_cast<float>(elapsed / FADE_SECONDS));
    }
    co_await engine::WaitForSecondsRealtime(delay_after_in_load_before_ads.Value());
}

engine::Routine LoadingTransition::LoadingOut(std::function<void()> action) {
    co_await engine::WaitForSecondsRealtime(delay_after_ads_to_action.Value());
    // Runs before input is released and the fade starts, so the curtain still covers what the
    // action changes.
    if (action) action();
    SetBlocking(false);
    double elapsed = 0;
    while (elapsed < FADE_SECONDS) {
        co_await engine::NextFrame();
        elapsed += engine::Time::UnscaledDeltaTime();
        if (auto* g = canvasGroup.Get())
            g->Alpha = std::max(0.0f, 1 - static_cast<float>(elapsed / FADE_SECONDS));
    }
    Hide();
}
