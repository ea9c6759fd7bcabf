/*
 * Fills the pool with poolSize instances at start and gathers returned items under its own node.
 */
#include "items/ItemPool.h"

#include "engine/core/Transform.h"

namespace Velloran {

void ItemPool::Start() {
    for (int i = 0; i < poolSize; ++i) Add();
}

void ItemPool::Return(BaseItem* item) {
    if (!item) return;
    ObjectPool<BaseItem>::Return(item);
    item->transform().SetParent(&transform(), false);
}

}  // namespace Velloran
