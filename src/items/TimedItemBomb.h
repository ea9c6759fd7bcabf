#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "items/TimedItem.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

namespace Velloran {

// A bomb on a cat counting the player's moves: it warns at 3 and blows up at 0, losing the level,
// unless its cat leaves with a completed branch first (or the item booster defuses it).
class TimedItemBomb : public TimedItem, public ITutorialElement {
public:
    // A bomb was shown (the countdown numbers follow its skeleton).
    static inline engine::Event<engine::SkeletonAnimation*> OnBomInitiated;
    // An explosion starts (the level flow blocks input) / the bomb actually blows up.
    static inline engine::Event<> OnBombTriggered;
    static inline engine::Event<> OnBombExploded;
    // An explosion that had not yet gone off was cut short by a defuse (its cat left first).
    static inline engine::Event<> OnBombExplosionAbandoned;

    TimedItemBomb() : TimedItem(ItemType::Bomb) {}

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    std::string animIdle = "idle";
    std::string animWarning = "warning";
    std::string animExplode = "explode";
    engine::ParticleSystem* psDeactive = nullptr;
    engine::ParticleSystem* psExplode = nullptr;

    bool IsFinished() const { return _isFinished; }
    bool IsExploding() const { return _isExploding; }

    void Show();
    void CountDown() override;
    void TriggerIdle() override;
    void TriggerWarning() override;
    void TriggerExplode() override;
    // Defuses the bomb (abandoning an explosion that has not gone off yet) and pools it after.
    void Hide() override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    static constexpr float WAIT_AFTER_EXPLODE_ANIM = 0.5f;
    static constexpr float WAIT_FOR_EXPLOSION = 1.0f;

protected:
    void Awake() override;

private:
    engine::Routine Explode();
    engine::Routine Defuse();
    void SetIndicatorActive(bool active);
    void SetSkeletonActive(bool active);
    void ReturnToPool();

    engine::Weak<engine::GameObject> _indicator;
    float _waitForExplosion = WAIT_FOR_EXPLOSION;
    bool _isFinished = false;
    bool _isExploding = false;
};

}  // namespace Velloran
