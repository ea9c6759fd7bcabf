/*
 * Gives a lock one draw order, whether it is drawn by a sprite, a skeleton or both; a missing one
 * is skipped.
 */
#include "items/LockedItem.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"

namespace Velloran {

void LockedItem::SetZIndex(int z) {
    if (auto* sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)) sprite->SetOrder(z);
    if (auto* mesh = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true)) mesh->SetOrder(z);
}

}  // namespace Velloran
