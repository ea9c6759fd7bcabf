#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Velloran {

class Cat;
class CatPool;

// The cat pools, one per colour, indexed by CatType.
class CatMgr : public engine::Component {
public:
    static CatMgr* Instance();

    std::vector<CatPool*> pools;

    // A cat of that colour, still inactive; null for a colour without a pool.
    Cat* Get(int type);
    void Return(Cat* cat);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Velloran
