#include "core/CatMgr.h"

#include "core/Cat.h"
#include "core/CatPool.h"
#include "engine/core/Object.h"

namespace Velloran {
namespace {
engine::Weak<CatMgr> g_instance;
}

CatMgr* CatMgr::Instance() {
    return g_instance.Get();
}

void CatMgr::Awake() {
    g_instance = this;
}
void CatMgr::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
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
