#pragma once

#include <vector>

#include "common/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace Velloran {

// An obstacle item hung on a cat or a branch: a lock, a key or a bomb. Items are pooled per kind
// (ItemMgr); Hide() gives one back.
class BaseItem : public engine::Component, public IHideable {
public:
    // Raised whenever any item is triggered; the level flow counts the level's items down with it.
    static inline engine::Event<> OnItemTriggered;

    int Type() const { return _type; }

    // Hangs the item on `parent` (a cat, or a branch for the prison) at `scaleModifier`, shrunk on
    // narrow screens and by the cat's capacity factor.
    virtual void AddToParent(engine::Transform* parent, float scaleModifier);
    virtual void TriggerEffect();
    void Hide() override;

    // Keeps a subscription made for this use of the item; dropped when the item is deactivated, so
    // a pooled item never keeps the wiring of its last level.
    void KeepSubscription(engine::Subscription subscription) { _wiring.push_back(std::move(subscription)); }

    // The screen-shape factor items are hung with: 0.9 below 90:181, 0.95 below 9:16, else 1.
    static float AspectFactor(double aspect);

protected:
    explicit BaseItem(ItemType type) : _type(static_cast<int>(type)) {}

    void OnDisable() override;
    // AddToParent without the cat's capacity factor (timed items keep their size on any branch).
    void Attach(engine::Transform* parent, float scaleModifier, bool applyCatScale);
    // Leaves the cat or branch for the item manager's node, keeping the world position, so the
    // item can finish an animation after its holder has gone.
    void LeaveForItemMgr();
    // The draw layer of every renderer of the item (tutorial overlay on / off).
    void SetRenderLayer(SortingLayer layer);

private:
    int _type;
    std::vector<engine::Subscription> _wiring;
};

}  // namespace Velloran
