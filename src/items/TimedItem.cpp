/*
 * Keeps a move counter in step with the game while the item is enabled: a move takes one off, an
 * undo gives one back, and certain values call the subclass's triggers.
 */
#include "items/TimedItem.h"

#include "core/GameCache.h"
#include "core/GameController.h"

namespace Velloran {

void TimedItem::OnEnable() {
    _onMove = GameController::OnMoveMade.Subscribe([this] { CountDown(); });
    _onUndo = GameCache::OnUndoUsed.Subscribe([this] { AddTime(); });
}

void TimedItem::OnDisable() {
    _onMove.Reset();
    _onUndo.Reset();
    BaseItem::OnDisable();
}

void TimedItem::CountDown() {
    int old = Time;
    Time -= 1;
    // Tests the value before the move: 4 becomes 3 and warns, 1 becomes 0 and explodes, 3 becomes
    // 2 and triggers nothing.
    if (old == 1)
        TriggerExplode();
    else if (old == WARNING_TIME + 1)
        TriggerWarning();
}

void TimedItem::AddTime() {
    Time += 1;
    if (Time > WARNING_TIME) TriggerIdle();
}

void TimedItem::TriggerEffect() {
    BaseItem::TriggerEffect();
    Hide();
}

void TimedItem::AddToParent(engine::Transform* parent, float scaleModifier) {
    Attach(parent, scaleModifier, false);
}

}  // namespace Velloran
