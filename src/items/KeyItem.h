#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "items/BaseItem.h"

namespace Velloran {

// A key, hammer or alarm clock: when triggered it flies to its lock and raises OnUnlocked there.
class KeyItem : public BaseItem {
public:
    // Raised with keyType when the key reaches its lock. Cleared whenever the key is deactivated.
    engine::Event<int> OnUnlocked;
    int keyType = 0;

    void SetTarget(engine::Transform* target) { _lockedTarget = target ? &target->gameObject() : nullptr; }
    engine::Transform* LockedTarget() const {
        auto* go = _lockedTarget.Get();
        return go ? &go->transform() : nullptr;
    }
    // Subscribes `handler` to OnUnlocked for this use of the key.
    void WireUnlocked(std::function<void(int)> handler) {
        KeepSubscription(OnUnlocked.Subscribe(std::move(handler)));
    }

    // Flies to where the target is now (0.5 s, out-quad), then raises OnUnlocked.
    void TriggerEffect() override;

    static constexpr float FLIGHT_DURATION = 0.5f;

protected:
    using BaseItem::BaseItem;

    void OnDisable() override;
    void OnDestroy() override;
    // Stops the key's tweens and drops its listeners; the destruction hook of the key family.
    virtual void OnKeyDestroyed();

    engine::Weak<engine::GameObject> _lockedTarget;
};

}  // namespace Velloran
