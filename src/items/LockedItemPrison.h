#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "items/LockedItem.h"

namespace engine {
class SkeletonAnimation;
}

namespace Velloran {

// A fence over a whole branch with two locks: one key of each type opens it. While it exists the
// branch refuses taps. It is destroyed, not pooled, once open.
class LockedItemPrison : public LockedItem, public ITutorialElement {
public:
    LockedItemPrison() : LockedItem(ItemType::Prison) {}

    std::string animUnlock1 = "unlock1";
    std::string animUnlock2 = "unlock2";
    std::string animRemove = "remove";
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    int unlockedCount = 0;

    // Hangs the prison on a branch at local x `posX`; the scale comes from the screen shape and
    // the branch's capacity (`scaleModifier` is not used).
    using BaseItem::AddToParent;
    void AddToParent(engine::Transform* parent, float posX, float scaleModifier);
    void Unlock(int type) override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    static float ShapeFactor(double aspect);

protected:
    void OnEnable() override;

private:
    engine::Routine Open(int type);
};

}  // namespace Velloran
