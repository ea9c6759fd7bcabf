/*
 * Wakes a sleeping cat: Unlock starts a routine that stops the snoring particles, raises
 * CatAlarmed and detaches the item, then hides it after _waitTillEnd, 0.5 seconds.
 */
#include "items/LockedItemSleep.h"

#include "engine/render/ParticleSystem.h"
#include "items/ItemEvents.h"

namespace Velloran {

void LockedItemSleep::OnEnable() {
    if (psSleep) psSleep->Play();
}

void LockedItemSleep::OnDisable() {
    CatAlarmed.Clear();
    if (psSleep) {
        psSleep->Stop();
        psSleep->Clear();
    }
    LockedItem::OnDisable();
}

void LockedItemSleep::Unlock(int) {
    if (!IsActiveAndEnabled()) return;
    RecordItemEvent("Unlock", *this);
    StartRoutine(WakeUp());
}

engine::Routine LockedItemSleep::WakeUp() {
    if (psSleep) psSleep->Stop();
    // Raised before the item leaves its parent, so handlers run while it still hangs there.
    CatAlarmed.Invoke();
    LeaveForItemMgr();
    RecordItemEvent("Opened", *this);
    co_await engine::WaitForSeconds(_waitTillEnd);
    Hide();
}

}  // namespace Velloran
