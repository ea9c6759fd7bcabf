#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "sdk/remote_config/PlayerPrefs.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

// The curtain the ad policy draws around an interstitial: it fades in over everything, waits, and
// after the ad fades out again. It hides itself after a while whatever the ad does.
class LoadingTransition : public engine::Component {
public:
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr int SORTING_ORDER = 999;

    static LoadingTransition* Instance();

    std::vector<engine::Weak<engine::GameObject>> activeOnShows;  // one per curtain design
    engine::Weak<engine::Image> graphicRaycaster;                 // the input blocker
    engine::Weak<engine::CanvasGroup> canvasGroup;
    // Remotely tunable, read each time they are used.
    PlayerPrefRemoteFloat delay_after_in_load_before_ads{"delay_after_in_load_before_ads", 1.0f};
    PlayerPrefRemoteFloat delay_after_ads_to_action{"delay_after_ads_to_action", 0.5f};

    void Show(int index);
    void Hide();
    engine::Routine LoadingIn(int index);
    engine::Routine LoadingOut(std::function<void()> action);
    void CheckRegister();
    void Register();
    bool IsRegistered() const { return _register; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine SafetyHide();
    void SetBlocking(bool on);
    bool _register = false;
};
