#pragma once

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "items/KeyItem.h"

namespace engine {
class SkeletonAnimation;
}

namespace Velloran {

// Breaks the ice of a frozen cat: flies to it, smashes, and the ice shatters half a second into
// the smash.
class KeyItemHammer : public KeyItem, public ITutorialElement {
public:
    KeyItemHammer() : KeyItem(ItemType::Hammer) {}

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    // One skin per cat colour, indexed by CatType.
    std::vector<std::string> skinNames;
    std::string animSmash = "smash";

    void ChangeSkin(int index);
    void TriggerEffect() override;

    void OnTutorialStart() override;
    void OnTurorialEnd() override;

    static constexpr float WAIT_FOR_SMASH = 0.5f;

protected:
    void OnEnable() override;

private:
    engine::Routine Smash();

    float _waitForSmash = WAIT_FOR_SMASH;
};

}  // namespace Velloran
