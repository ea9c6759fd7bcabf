/*
 * Creates and dresses the skeleton views of cat skins and fits the thumbnails of sprite skins.
 * MakeCatView() gives the view a UiWorldAnchor, and DressCat() later sets the size through that
 * anchor; ShowCat() adds a looping animation on top.
 */
#include "meta/SkinViews.h"

#include <algorithm>

#include "data/BaseSkinSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/UiWorldAnchor.h"

namespace Velloran::SkinViews {

engine::SkeletonAnimation* MakeCatView(engine::Transform* parent, std::string name, int layer, int order) {
    auto* go = engine::GameObject::Create(std::move(name), parent, false);
    auto* view = go->AddComponent<engine::SkeletonAnimation>();
    view->SetLayer(layer);
    view->SetOrder(order);
    // Popups pause the game's time; their cats keep moving.
    view->UnscaledTime = true;
    go->AddComponent<UiWorldAnchor>();
    go->SetActive(true);
    return view;
}

void DressCat(engine::SkeletonAnimation& view, const CatSkinSO& skin, float scale) {
    // The skeleton is replaced just when it differs, and before SetSkin(), which picks a skin by
    // name within it.
    if (view.SkeletonName() != skin.Skin) view.SetSkeleton(skin.Skin);
    view.SetSkin(skin.Name);
    // Resets the slots so that attachments of the previous skin do not linger.
    view.SetSlotsToSetupPose();
    if (auto* anchor = view.gameObject().GetComponent<UiWorldAnchor>())
        anchor->Scale = scale * skin.SizeRatio;
}

void ShowCat(engine::SkeletonAnimation& view, const CatSkinSO& skin, float scale,
             std::string_view animation) {
    DressCat(view, skin, scale);
    if (!animation.empty()) view.SetAnimation(0, animation, true);
}

void ShowThumbnail(engine::Image& image, const SpriteSkinSO& skin, engine::Vec2 box) {
    image.SetSprite(skin.Thumbnail);
    const auto& sprite = image.GetSprite();
    engine::Vec2 size = sprite ? engine::Vec2{static_cast<float>(sprite->PixelWidth()),
                                              static_cast<float>(sprite->PixelHeight())}
                               : box;
    // A 1080 x 1920 sprite in a 240 x 240 box gives min(0.222, 0.125) = 0.125, so 135 x 240.
    // Smaller sprites are enlarged; with no sprite the box itself is used.
    float fit = size.x > 0 && size.y > 0 ? std::min(box.x / size.x, box.y / size.y) : 1.0f;
    if (auto* rect = image.gameObject().GetComponent<engine::RectTransform>())
        rect->SetSize({size.x * fit, size.y * fit});
}

}  // namespace Velloran::SkinViews
