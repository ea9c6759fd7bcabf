#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Image;
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace Velloran {

class CatSkinSO;
class SpriteSkinSO;

// How the reward popups and the purchase popup show a skin.
namespace SkinViews {

// A cat view inside a UI element: a skeleton kept over the element, drawn above its canvas.
engine::SkeletonAnimation* MakeCatView(engine::Transform* parent, std::string name, int layer, int order);
// Dresses the view in the skin in its setup pose, scaled to `scale` x the skin's size ratio.
void DressCat(engine::SkeletonAnimation& view, const CatSkinSO& skin, float scale);
// The same, looping `animation` (none: it keeps the setup pose).
void ShowCat(engine::SkeletonAnimation& view, const CatSkinSO& skin, float scale, std::string_view animation);
// The skin's thumbnail, as large as fits in `box` without changing its shape. Theme thumbnails are
// whole backgrounds, far larger than any popup.
void ShowThumbnail(engine::Image& image, const SpriteSkinSO& skin, engine::Vec2 box);

}  // namespace SkinViews
}  // namespace Velloran
