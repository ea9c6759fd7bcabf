#pragma once

#include "common/ObjectPool.h"
#include "engine/core/Event.h"
#include "items/TxtBombIndicator.h"

namespace engine {
class Canvas;
class SkeletonAnimation;
}  // namespace engine

namespace Velloran {

// The pool of countdown numbers, on its own canvas: one number per bomb shown.
class TxtBombIndicatorSpawner : public ObjectPool<TxtBombIndicator> {
public:
    int poolSize = 4;

    // A tutorial overlay shows: the numbers draw above it until it hides again.
    void BringToFront();
    void BringBack();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Spawn(engine::SkeletonAnimation* skeleton);
    engine::Canvas* CanvasOf() const;

    engine::Subscription _onBomb, _onTutorialShowed, _onTutorialHidden;
};

}  // namespace Velloran
