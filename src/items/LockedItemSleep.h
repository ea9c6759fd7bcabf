#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "items/LockedItem.h"

namespace engine {
class ParticleSystem;
}

namespace Velloran {

// A sleeping cat snoring; the alarm clock wakes it and it can move at once.
class LockedItemSleep : public LockedItem {
public:
    LockedItemSleep() : LockedItem(ItemType::Sleep) {}

    engine::ParticleSystem* psSleep = nullptr;
    // Raised when the cat is woken (it goes back to its idle loop). Cleared when deactivated.
    engine::Event<> CatAlarmed;

    void WireAlarmed(std::function<void()> handler) {
        KeepSubscription(CatAlarmed.Subscribe(std::move(handler)));
    }
    void Unlock(int type) override;

    static constexpr float WAIT_TILL_END = 0.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine WakeUp();

    float _waitTillEnd = WAIT_TILL_END;
};

}  // namespace Velloran
