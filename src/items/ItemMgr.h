#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Velloran {

class BaseItem;
class ItemPool;

// The item pools of the game scene, one per ItemType. Its own node is the free parent under which
// triggered items finish their animations once they have left their cat.
class ItemMgr : public engine::Component {
public:
    static ItemMgr* Instance();

    // Indexed by ItemType (Bomb 0 ... Clock 7).
    std::vector<ItemPool*> pools;

    // The next pooled item of that kind, still inactive (AddToParent activates it); null for a type
    // outside the table.
    BaseItem* Get(int type);
    ItemPool* GetPool(int type) const;
    void Return(BaseItem* item);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Velloran
