/*
 * Routes cats to and from the pool of their colour and makes the manager reachable through a weak
 * global, which gives null once it is gone.
 */
#include "core/CatMgr.h"

#include "core/Cat.h"
#include "core/CatPool.h"
#include "engine/core/Object.h"

namespace Velloran {
namespace {
engine::Weak<CatMgr> g_catMgr;
}

CatMgr* CatMgr::Instance() {
    return g_catMgr.Get();
}

void CatMgr::Awake() {
    g_catMgr = this;
}
void CatMgr::OnDestroy() {
    // Another manager may have registered since; only the registered one clears the reference.
    if (g_catMgr.Get() == this) g_catMgr.Reset();
}

Cat* CatMgr::Get(int type) {
    if (type < 0 || type >= static_cast<int>(pools.size()) || !pools[static_cast<std::size_t>(type)])
        return nullptr;
    return pools[static_cast<std::size_t>(type)]->Get();
}

void CatMgr::Return(Cat* cat) {
    if (!cat) return;
    int type = cat->Type;
    if (type < 0 || type >= static_cast<int>(pools.size()) || !pools[static_cast<std::size_t>(type)]) {
        cat->gameObject().SetActive(false);
        return;
    }
    pools[static_cast<std::size_t>(type)]->Return(cat);
}

}  // namespace Velloran
