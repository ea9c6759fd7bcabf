#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Velloran {

// The HUD's way in and out of challenge play: in normal play the challenge button and the level
// label, in challenge play the back button and the challenge level's label.
class ChallengeModeHud : public engine::Component {
public:
    engine::Weak<engine::GameObject> btnChallenge, btnBack, txtLevel;
    engine::Weak<engine::Text> txtChallengeLevel;

    void ChangeChallengeLevel(int level);
    // The back button's tap: normal play again, but not while a win plays out.
    static void TryEndChallenge();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMode(bool challenge);

    std::vector<engine::Subscription> _subscriptions;
};

// Adds the challenge button, the back button and the challenge label to the HUD under `hud`;
// `txtLevel` is the normal level label, hidden while challenge play shows its own.
void BuildChallengeHud(engine::Transform& hud, engine::GameObject* txtLevel);

}  // namespace Velloran
