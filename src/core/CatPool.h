/*
 * Pools cats and takes returned ones back under its own transform, setting InitialSize from
 * poolSize before the base class starts.
 */
#pragma once

#include "common/ObjectPool.h"
#include "core/Cat.h"

namespace Velloran {

// Cats of one colour.
class CatPool : public ObjectPool<Cat> {
public:
    int poolSize = 4;
    void Return(Cat* cat) override {
        ObjectPool<Cat>::Return(cat);
        if (cat) cat->transform().SetParent(&transform(), false);
    }

protected:
    void Start() override {
        InitialSize = poolSize;
        ObjectPool<Cat>::Start();
    }
};

}  // namespace Velloran
