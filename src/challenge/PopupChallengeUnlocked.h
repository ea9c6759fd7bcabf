#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"
#include "shell/Popup.h"

namespace engine {
class ParticleSystem;
}

namespace Velloran {

class PopupMgr;

// The celebration the first time challenge play opens: the caption pops in, confetti falls, the
// cup flies to the challenge button, which pulses, shakes and keeps a badge until the player goes in.
class PopupChallengeUnlocked : public engine::Component, public IPopupAnimator {
public:
    static constexpr int DEFAULT_UNLOCK_LEVEL = 11;
    static constexpr float TEXT_DELAY = 2;
    static constexpr float CUP_DELAY = 4;
    static constexpr float CUP_FLIGHT = 0.8f;
    static constexpr float PULSE_SCALE = 1.25f;

    // Raised once the celebration is over (or cut short).
    static inline engine::Event<> OnChallengeModeUnlocked;

    int unlockLevel = DEFAULT_UNLOCK_LEVEL;
    engine::Weak<engine::GameObject> text, cup, homeButton, badge;
    engine::Weak<engine::ParticleSystem> psConfettiLeft, psConfettiRight;

    void Show() override;
    void Hide() override;

    bool Celebrating() const { return _celebrating; }
    // Opens the celebration the unlock asked for, once no popup is open and the board is still.
    bool TryOpen();

    // Subscribes to what opens or fills the popup; called by its builder, since a popup's object
    // stays switched off (and unawoken) until it first shows.
    void Listen();

protected:
    void OnDestroy() override;

private:
    engine::Routine CelebrationRoutine();
    void Finish();

    bool _celebrating = false;
    bool _wonThisSession = false;
    bool _pending = false;
    engine::Subscription _onUnlocked, _onLevelUp, _onChallengeStarted;
};

// Lives on the challenge button (always active, where the popup's own object is off until shown) and
// opens a pending celebration at the first calm frame.
class ChallengeUnlockWatcher : public engine::Component {
public:
    void Update() override;
};

// Builds the celebration under the popup manager's layer; it opens itself when the mode unlocks.
void BuildPopupChallengeUnlocked(PopupMgr& mgr);
// Points the celebration at the HUD's challenge button and gives the button its badge.
void AimChallengeUnlocked(engine::GameObject* button);

}  // namespace Velloran
