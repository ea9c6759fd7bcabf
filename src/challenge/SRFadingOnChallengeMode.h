#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/TweenHandle.h"

namespace Velloran {

// The challenge backdrop: a sprite over the theme that fades in while challenge play is on.
class SRFadingOnChallengeMode : public engine::Component {
public:
    static constexpr float FADE_DURATION = 0.5f;

    void Fade(bool in);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween _fade;
    engine::Subscription _onStarted, _onEnded;
};

// Puts the challenge backdrop over the game scene's background.
void BuildChallengeBackdrop();

}  // namespace Velloran
