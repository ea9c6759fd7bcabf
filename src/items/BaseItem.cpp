/*
 * Hangs pooled items on a holder, reports their triggering and gives them back. Attach activates
 * and sizes the item; Hide deactivates it, and OnDisable then drops its subscriptions and resets
 * its draw layer, so the next user starts fresh.
 */
#include "items/BaseItem.h"

#include <cmath>

#include "core/Cat.h"
#include "core/ScreenShape.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "items/ItemEvents.h"
#include "items/ItemMgr.h"

namespace Velloran {

// A 1080 by 2400 screen is 0.45 and gives 0.9; 1080 by 1920 is exactly 0.5625 and gives 1.
float BaseItem::AspectFactor(double aspect) {
    if (aspect < 90.0 / 181.0) return 0.9f;
    if (aspect < 0.5625) return 0.95f;
    return 1.0f;
}

void BaseItem::AddToParent(engine::Transform* parent, float scaleModifier) {
    Attach(parent, scaleModifier, true);
}

void BaseItem::Attach(engine::Transform* parent, float scaleModifier, bool applyCatScale) {
    float factor = scaleModifier * AspectFactor(static_cast<double>(ScreenShape::Aspect()));
    if (parent && applyCatScale)
        if (auto* cat = parent->gameObject().GetComponent<Cat>()) factor *= cat->CatScale();
    gameObject().SetActive(true);
    transform().SetParent(parent, false);
    transform().SetLocalPosition({0, 0, 0});
    transform().SetLocalRotation(0);
    // Dividing by the parent's own scale cancels it: factor 0.9 under a parent at 0.5 gives a
    // local scale of 1.8. The absolute value keeps a negative parent scale out of the result, and
    // a zero scale is not divided by.
    float parentScale = parent ? std::fabs(parent->LocalScale().x) : 1.0f;
    transform().SetLocalScale(parentScale > 0 ? factor / parentScale : factor);
}

void BaseItem::TriggerEffect() {
    RecordItemEvent("OnItemTriggered", *this);
    OnItemTriggered.Invoke();
}

void BaseItem::Hide() {
    gameObject().SetActive(false);
    if (auto* mgr = ItemMgr::Instance()) mgr->Return(this);
}

void BaseItem::OnDisable() {
    _wiring.clear();
    // Back in the pool: a lesson that lifted it above the overlay does not carry over.
    SetRenderLayer(SortingLayer::Game);
}

void BaseItem::LeaveForItemMgr() {
    if (auto* mgr = ItemMgr::Instance()) transform().SetParent(&mgr->transform(), true);
}

void BaseItem::SetRenderLayer(SortingLayer layer) {
    for (auto* r : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        r->SetLayer(static_cast<int>(layer));
}

}  // namespace Velloran
