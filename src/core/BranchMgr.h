/*
 * Pools branches and keeps returned ones under its own transform, passing poolSize on as
 * InitialSize before the base Start runs.
 */
#pragma once

#include "common/ObjectPool.h"
#include "core/Branch.h"

namespace Velloran {

// The pool of branches.
class BranchMgr : public ObjectPool<Branch> {
public:
    int poolSize = 14;
    void Return(Branch* branch) override {
        ObjectPool<Branch>::Return(branch);
        if (branch) branch->transform().SetParent(&transform(), false);
    }

protected:
    void Start() override {
        InitialSize = poolSize;
        ObjectPool<Branch>::Start();
    }
};

}  // namespace Velloran
