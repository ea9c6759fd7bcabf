#include "shell/UiWorldAnchor.h"

#include <cmath>

#include "common/GameDefine.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"

namespace Velloran {

void UiWorldAnchor::Place() {
    auto* parent = transform().Parent();
    auto* rect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || rect->Size().x <= 0) return;
    engine::Vec3 world = UiWorldPoint(*rect);
    // World units one canvas unit of the element covers, its own and its parents' scale included.
    float perUnit = UiWorldWidth(*rect) / rect->Size().x;
    if (perUnit <= 0) return;
    float scale = Scale * perUnit * GameDefine::PIXEL_PER_UNIT;
    engine::Vec3 parentScale = parent->LossyScale();
    transform().SetPosition({world.x, world.y, 0});
    if (parentScale.x != 0 && parentScale.y != 0)
        transform().SetLocalScale(
            engine::Vec3{scale / std::abs(parentScale.x), scale / std::abs(parentScale.y), 1});
    // Inside a scroll view the canvas cuts its pictures to the viewport; a skeleton is cut the same.
    if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>())
        skeleton->Clip = engine::Canvas::MaskClipOf(gameObject());
}

}  // namespace Velloran
