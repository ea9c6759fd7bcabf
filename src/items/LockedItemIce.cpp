/*
 * Breaks a block of ice: Unlock starts a routine that detaches the item, swaps the ice picture for
 * a particle burst and raises OnShattered, all before its first wait. Only hiding the item waits
 * for SHATTER_DURATION, 1 second.
 */
#include "items/LockedItemIce.h"

#include "engine/render/ParticleSystem.h"
#include "items/ItemEvents.h"

namespace Velloran {

void LockedItemIce::OnEnable() {
    // Shatter switches the picture off, so a reused block has to switch it on again.
    if (auto* ice = iceRenderer.Get()) ice->SetActive(true);
}

void LockedItemIce::OnDisable() {
    OnShattered.Clear();
    LockedItem::OnDisable();
}

void LockedItemIce::Unlock(int) {
    if (!IsActiveAndEnabled()) return;
    RecordItemEvent("Unlock", *this);
    StartRoutine(Shatter());
}

engine::Routine LockedItemIce::Shatter() {
    // The cat is free from this moment; the shards finish falling off the board's node.
    LeaveForItemMgr();
    if (auto* ice = iceRenderer.Get()) ice->SetActive(false);
    if (psIceBreak) psIceBreak->Play();
    RecordItemEvent("Opened", *this);
    OnShattered.Invoke();
    co_await engine::WaitForSeconds(SHATTER_DURATION);
    Hide();
}

void LockedItemIce::OnTutorialStart() {
    SetRenderLayer(SortingLayer::Tutorial);
}
void LockedItemIce::OnTurorialEnd() {
    SetRenderLayer(SortingLayer::Game);
}

}  // namespace Velloran
