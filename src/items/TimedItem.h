#pragma once

#include "engine/core/Event.h"
#include "items/BaseItem.h"

namespace Velloran {

// An item with a move counter (the bomb). While active it counts the player's moves down and
// undo back up; a pooled one counts nothing.
class TimedItem : public BaseItem {
public:
    // Moves left before it goes off.
    int Time = 0;

    virtual void TriggerIdle() = 0;
    virtual void TriggerExplode() = 0;
    virtual void TriggerWarning() = 0;
    // One move: warning on reaching 3, explosion on reaching 0.
    virtual void CountDown();

    // Raises OnItemTriggered, then Hide() (the bomb's hide defuses it).
    void TriggerEffect() override;
    // The base hanging without the cat's capacity factor.
    void AddToParent(engine::Transform* parent, float scaleModifier) override;

    static constexpr int WARNING_TIME = 3;

protected:
    using BaseItem::BaseItem;

    void OnEnable() override;
    void OnDisable() override;

private:
    void AddTime();

    engine::Subscription _onMove, _onUndo;
};

}  // namespace Velloran
