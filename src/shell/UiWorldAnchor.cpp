#include "shell/UiWorldAnchor.h"

#include <cmath>

#include "common/GameDefine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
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
    // Inside a scroll view the view is cut to the viewport like the pictures around it.
    auto area = engine::Canvas::MaskedArea(parent->gameObject());
    for (auto* renderer : gameObject().GetComponents<engine::Renderer>()) {
        if (area)
            renderer->SetClip(*area);
        else
            renderer->ClearClip();
    }
}

}  // namespace Velloran
