#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "items/KeyItem.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

namespace Velloran {

// Wakes a sleeping cat: flies to above its head, rings, and then the cat is awake.
class KeyItemClock : public KeyItem, public ITutorialElement {
public:
    KeyItemClock() : KeyItem(ItemType::Clock) {}

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    std::string animIdle = "idle";
    std::string animAlarm = "alarm";
    engine::ParticleSystem* psGlow = nullptr;

    void TriggerEffect() override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    // How far above the sleeping cat it rings (world units), and its size there.
    static constexpr float RING_HEIGHT = 2.0f;
    static constexpr float RING_SCALE = 0.25f;

protected:
    void OnEnable() override;

private:
    engine::Routine Alarm();
};

}  // namespace Velloran
