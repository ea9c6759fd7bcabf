#include "shell/UiWorldAnchor.h"

#include <cmath>

#include "common/GameDefine.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"

namespace Velloran {
namespace {

// When its canvas was last laid out for the anchors: once a frame serves them all (a shop tab
// holds dozens of cats, and a layout walks the whole canvas).
class AnchorLayoutStamp : public engine::Component {
public:
    std::int64_t Frame = -1;
};

void LayOutForAnchors(engine::GameObject& object, bool fresh) {
    engine::Canvas* canvas = nullptr;
    for (engine::GameObject* p = &object; p; p = p->Parent())
        if (auto* c = p->GetComponent<engine::Canvas>()) canvas = c;
    if (!canvas) return;
    auto* stamp = canvas->gameObject().GetComponent<AnchorLayoutStamp>();
    if (!stamp) stamp = canvas->gameObject().AddComponent<AnchorLayoutStamp>();
    if (!fresh && stamp->Frame == engine::Time::FrameCount()) return;
    stamp->Frame = engine::Time::FrameCount();
    canvas->Layout();
}

}  // namespace

void UiWorldAnchor::Place() {
    Place(true);
}

void UiWorldAnchor::Place(bool fresh) {
    auto* parent = transform().Parent();
    auto* rect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    LayOutForAnchors(rect->gameObject(), fresh);
    if (rect->Size().x <= 0) return;
    engine::Vec3 world = UiWorldPoint(*rect, false);
    // World units one canvas unit of the element covers, its own and its parents' scale included.
    float perUnit = UiWorldWidth(*rect, false) / rect->Size().x;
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
