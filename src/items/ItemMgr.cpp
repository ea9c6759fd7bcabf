/*
 * Routes items between callers and the pools by type number, and keeps a weak handle to the
 * manager that woke last for Instance to return.
 */
#include "items/ItemMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "items/BaseItem.h"
#include "items/ItemPool.h"

namespace Velloran {
namespace {
engine::Weak<ItemMgr> g_itemMgr;
}

ItemMgr* ItemMgr::Instance() {
    return g_itemMgr.Get();
}

void ItemMgr::Awake() {
    g_itemMgr = this;
}

void ItemMgr::OnDestroy() {
    // A newer manager may already have registered itself, and its handle must survive the old
    // one's destruction.
    if (g_itemMgr.Get() == this) g_itemMgr.Reset();
}

ItemPool* ItemMgr::GetPool(int type) const {
    if (type < 0 || type >= static_cast<int>(pools.size())) return nullptr;
    return pools[static_cast<std::size_t>(type)];
}

BaseItem* ItemMgr::Get(int type) {
    ItemPool* pool = GetPool(type);
    return pool ? pool->Get() : nullptr;
}

void ItemMgr::Return(BaseItem* item) {
    if (!item) return;
    if (ItemPool* pool = GetPool(item->Type())) {
        pool->Return(item);
        return;
    }
    engine::Log::Error("No pool for item type {}", item->Type());
}

}  // namespace Velloran
