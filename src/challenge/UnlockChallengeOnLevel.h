#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Velloran {

// The challenge button's holder: a padlock and its caption until the player has won normal level
// 10, then the challenge level to play. A tap on the locked button only says when it opens.
class UnlockChallengeOnLevel : public engine::Component {
public:
    // Raised once per player, the first time the mode opens (the unlock celebration listens).
    static inline engine::Event<> OnChallengeUnlocked;
    // Preference set once the unlock has been announced.
    static constexpr const char* UNLOCK_ANNOUNCED_PREF = "ChallengeUnlockAnnounced";
    static constexpr int DEFAULT_UNLOCK_LEVEL = 11;

    int unlockLevel = DEFAULT_UNLOCK_LEVEL;
    engine::Weak<engine::GameObject> lockImage, lockText, levelPanel;
    engine::Weak<engine::Text> levelText;

    static bool IsUnlocked(int unlockLevel = DEFAULT_UNLOCK_LEVEL);
    // The button's tap: the notice while locked, otherwise challenge play starts (not while a win
    // plays out). False when locked.
    static bool TryStartChallenge(int unlockLevel = DEFAULT_UNLOCK_LEVEL);

    void Refresh();
    void OnClick() { TryStartChallenge(unlockLevel); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void AnnounceFirstUnlock();

    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace Velloran
