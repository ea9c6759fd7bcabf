#include "shell/UiWorldAnchor.h"

#include <cmath>

#include "common/GameDefine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Velloran {

void UiWorldAnchor::Place() {
    auto* parent = transform().Parent();
    auto* camera = engine::Camera::Main();
    if (!parent || !camera) return;
    auto* rect = parent->gameObject().GetComponent<engine::RectTransform>();
    auto* canvas = parent->gameObject().GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas) return;
    engine::Affine2D toCanvas = rect->LocalToCanvas();
    engine::Vec2 at = toCanvas.Apply({0, 0});
    engine::Vec3 world = camera->ScreenToWorldPoint(canvas->CanvasToScreen(at));
    engine::Vec3 side = camera->ScreenToWorldPoint(canvas->CanvasToScreen(at + toCanvas.ApplyVector({1, 0})));
    // World units one canvas unit of the element covers, its own and its parents' scale included.
    float perUnit = std::hypot(side.x - world.x, side.y - world.y);
    float scale = Scale * perUnit * GameDefine::PIXEL_PER_UNIT;
    engine::Vec3 parentScale = parent->LossyScale();
    transform().SetPosition({world.x, world.y, 0});
    if (parentScale.x != 0 && parentScale.y != 0)
        transform().SetLocalScale(
            engine::Vec3{scale / std::abs(parentScale.x), scale / std::abs(parentScale.y), 1});
}

}  // namespace Velloran
