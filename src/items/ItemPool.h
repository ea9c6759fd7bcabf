#pragma once

#include "common/ObjectPool.h"
#include "items/BaseItem.h"

namespace Velloran {

// The pool of one item kind. Returned items are re-parented under the pool, so none stays under a
// cat or branch.
class ItemPool : public ObjectPool<BaseItem> {
public:
    // Instances made when the pool starts.
    int poolSize = 2;

    void Return(BaseItem* item) override;

protected:
    void Start() override;
};

}  // namespace Velloran
