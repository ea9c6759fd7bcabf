#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Velloran {

// The HUD's way in and out of challenge play: the challenge button in normal play, the back button
// in challenge play (the level label follows either series by itself).
class ChallengeModeHud : public engine::Component {
public:
    engine::Weak<engine::GameObject> btnChallenge, btnBack;
    // The HUD's level label: light on the challenge backdrop's night sky, dark on the day.
    engine::Weak<engine::Text> txtLevel;

    // The back button's tap: normal play again, but not while a win plays out.
    static void TryEndChallenge();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMode(bool challenge);

    std::vector<engine::Subscription> _subscriptions;
};

// Adds the challenge button and the back button to the HUD under `hud`.
void BuildChallengeHud(engine::Transform& hud, engine::Text* txtLevel);

}  // namespace Velloran
