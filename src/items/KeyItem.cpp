/*
 * Carries a triggered key to its lock and raises OnUnlocked on arrival; disabling or destroying
 * the key kills the flight and drops the listeners, so a pooled key starts its next use with
 * neither.
 */
#include "items/KeyItem.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "items/ItemEvents.h"

namespace Velloran {

void KeyItem::TriggerEffect() {
    BaseItem::TriggerEffect();
    LeaveForItemMgr();
    engine::Transform* target = LockedTarget();
    // Without a target the key flies to its own position, so OnUnlocked still comes after the
    // usual 0.5 s.
    engine::Vec3 to = target ? target->Position() : transform().Position();
    engine::Tweens::Move(transform(), to, FLIGHT_DURATION).SetEase(engine::Ease::OutQuad).OnComplete([this] {
        RecordItemEvent("OnUnlocked", *this, keyType);
        OnUnlocked.Invoke(keyType);
    });
}

void KeyItem::OnDisable() {
    // A pooled key never flies on nor opens a lock of an earlier level.
    OnUnlocked.Clear();
    engine::Tweens::Kill(transform());
    BaseItem::OnDisable();
}

void KeyItem::OnDestroy() {
    OnKeyDestroyed();
}

void KeyItem::OnKeyDestroyed() {
    OnUnlocked.Clear();
    engine::Tweens::Kill(transform());
}

}  // namespace Velloran
