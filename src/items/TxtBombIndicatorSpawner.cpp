/*
 * Fills a pool with poolSize numbers and, when a bomb is announced, takes one out, shows it and
 * ties it to the bomb's skeleton. It also lifts its whole canvas to the Tutorial layer when an
 * overlay shows and lowers it when the overlay hides.
 */
#include "items/TxtBombIndicatorSpawner.h"

#include "common/Enums.h"
#include "core/TurnOffTutorialOnClick.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "items/TimedItemBomb.h"

namespace Velloran {

void TxtBombIndicatorSpawner::Start() {
    for (int i = 0; i < poolSize; ++i) Add();
    _onBomb = TimedItemBomb::OnBomInitiated.Subscribe([this](engine::SkeletonAnimation* s) { Spawn(s); });
    _onTutorialShowed = TurnOffTutorialOnClick::OnTutorialShowed.Subscribe([this] { BringToFront(); });
}

void TxtBombIndicatorSpawner::OnDestroy() {
    // The callbacks capture this object, so they are dropped before the base class takes the pool
    // down.
    _onBomb.Reset();
    _onTutorialShowed.Reset();
    _onTutorialHidden.Reset();
    ObjectPool<TxtBombIndicator>::OnDestroy();
}

void TxtBombIndicatorSpawner::Spawn(engine::SkeletonAnimation* skeleton) {
    TxtBombIndicator* number = Get();
    if (!number) return;
    number->Show();
    number->AttachToBomb(skeleton);
}

engine::Canvas* TxtBombIndicatorSpawner::CanvasOf() const {
    return gameObject().GetComponent<engine::Canvas>();
}

void TxtBombIndicatorSpawner::BringToFront() {
    // The overlay forgets this when it hides, so it holds for one showing.
    _onTutorialHidden = TurnOffTutorialOnClick::OnTutorialHidden.Subscribe([this] { BringBack(); });
    if (auto* canvas = CanvasOf()) {
        canvas->SetLayer(static_cast<int>(SortingLayer::Tutorial));
        canvas->SetOrder(21);
    }
}

void TxtBombIndicatorSpawner::BringBack() {
    if (auto* canvas = CanvasOf()) {
        // These are fixed values, not remembered ones, so the canvas has to start on Foreground
        // with order 0 to end up where it was.
        canvas->SetLayer(static_cast<int>(SortingLayer::Foreground));
        canvas->SetOrder(0);
    }
}

}  // namespace Velloran
