#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "items/BaseItem.h"

namespace Velloran {

// A cage, ice, sleep (on a cat) or prison (on a branch). While one hangs on a cat the cat is
// locked; while the prison hangs on a branch the branch refuses taps.
class LockedItem : public BaseItem {
public:
    // The points keys fly to, children of the lock placed by its template.
    std::vector<engine::Weak<engine::GameObject>> lockPositions;

    engine::Transform* LockPosition(std::size_t index) const {
        auto* go = index < lockPositions.size() ? lockPositions[index].Get() : nullptr;
        return go ? &go->transform() : nullptr;
    }

    // Draw order of the lock's first sprite and first skeleton (the spawner puts it over its cat).
    virtual void SetZIndex(int z);
    virtual void Unlock(int type) = 0;

protected:
    using BaseItem::BaseItem;
};

}  // namespace Velloran
