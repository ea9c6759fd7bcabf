#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Velloran {

// The balance as a popup's coin bar shows it: the display number, which counts up as coins land.
class PopupCoinText : public engine::Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    int _shown = -1;
};

// A coin bar above a popup's board: the bar, its coin and the balance.
engine::RectTransform* BuildPopupCoinBar(engine::Transform& popup);
// Slides the bar in from 720 units to the right of `home` over 0.5 s, and out again over 0.25 s
// (deactivating it at the end).
void SlideInCoinBar(engine::RectTransform& bar, engine::Vec2 home);
void SlideOutCoinBar(engine::RectTransform& bar, engine::Vec2 home);

// Where a popup's in-popup banner ad goes: a strip along the bottom of the screen.
engine::GameObject* BuildBannerSlot(engine::Transform& popup);

}  // namespace Velloran
