#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "items/LockedItem.h"

namespace engine {
class ParticleSystem;
}

namespace Velloran {

// A block of ice over a frozen cat; the hammer shatters it and the cat moves again at once.
class LockedItemIce : public LockedItem, public ITutorialElement {
public:
    LockedItemIce() : LockedItem(ItemType::Ice) {}

    engine::Weak<engine::GameObject> iceRenderer;
    engine::ParticleSystem* psIceBreak = nullptr;
    // Raised when the ice breaks (the frozen cat's animation resumes). Cleared when deactivated.
    engine::Event<> OnShattered;

    void WireShattered(std::function<void()> handler) {
        KeepSubscription(OnShattered.Subscribe(std::move(handler)));
    }
    void Unlock(int type) override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    static constexpr float SHATTER_DURATION = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Shatter();
};

}  // namespace Velloran
