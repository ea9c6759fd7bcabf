#pragma once

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "items/LockedItem.h"

namespace engine {
class SkeletonAnimation;
}

namespace Velloran {

// Holds one cat until its key arrives; the cat stays locked until the cage is gone.
class LockedItemCage : public LockedItem, public ITutorialElement {
public:
    LockedItemCage() : LockedItem(ItemType::Cage) {}

    // Skins by cage index (CageType: Silver 0, Golden 1).
    std::vector<std::string> skinNames;
    std::string animUnlock = "unlock";
    std::string animRemove = "remove";
    engine::SkeletonAnimation* skeletonAnimation = nullptr;

    void SetType(int index);
    void Unlock(int type) override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

protected:
    void OnEnable() override;

private:
    engine::Routine Open();
};

}  // namespace Velloran
