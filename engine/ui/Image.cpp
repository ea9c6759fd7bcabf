/*
 * Turns an image's state into at most one draw item in screen space. Colour and matrix come from
 * Graphic; aspect fitting may then shrink the matrix, and the fill type decides whether the quad
 * is drawn whole, cut to a strip or shaped by a fan of points. Images with no alpha, or with a
 * fill of zero, add nothing.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Point on the unit square's rim in the direction `angle` (radians, clockwise from straight up).
Vec2 RimPoint(float angle) {
    float dx = std::sin(angle), dy = std::cos(angle);
    // Dividing by the larger component pushes the point out to the square's edge: at 45 degrees
    // both are about 0.707, which gives the corner (0.5, 0.5).
    float m = std::max(std::abs(dx), std::abs(dy));
    return {0.5f * dx / m, 0.5f * dy / m};
}
}  // namespace

void Image::SetSprite(std::string_view name) {
    _sprite = Sprite::Get(name);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    Rect().SetSizeDelta(
        {static_cast<float>(_sprite->PixelWidth()), static_cast<float>(_sprite->PixelHeight())});
}

void Image::SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const {
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    if (Fill != FillType::Simple && _fillAmount <= 0) return;
    Affine2D m = RectQuadMatrix(context);
    if (PreserveAspect && _sprite) {
        Vec2 size = Rect().Size();
        float spriteAspect = static_cast<float>(_sprite->PixelWidth()) / _sprite->PixelHeight();
        if (size.x > 0 && size.y > 0) {
            float rectAspect = size.x / size.y;
            // Shrinks the axis that has room to spare, around the quad's centre. A square sprite
            // in a 200 x 100 rectangle has aspects 1 and 2, so x is scaled by 0.5 and the picture
            // is 100 x 100.
            Affine2D fit = rectAspect > spriteAspect ? Affine2D{spriteAspect / rectAspect, 0, 0, 1, 0, 0}
                                                     : Affine2D{1, 0, 0, rectAspect / spriteAspect, 0, 0};
            m = m * fit;
        }
    }
    const Sprite* sprite = _sprite.get();

    if (Fill == FillType::Horizontal && _fillAmount < 1) {
        float f = _fillAmount;
        // Centre of the strip within the unit quad: a fill of 0.25 from the left gives -0.375,
        // covering -0.5 to -0.25. The source below is cut by the same fraction, so the picture is
        // uncovered rather than squeezed.
        float cx = FillFromRight ? 0.5f - f * 0.5f : -0.5f + f * 0.5f;
        DrawItem& item = list.Add(sprite, m * Affine2D{f, 0, 0, 1, cx, 0}, c, layer, order);
        item.Space = DrawSpace::Screen;
        if (sprite) {
            item.HasSource = true;
            float w = static_cast<float>(sprite->PixelWidth());
            item.Source = {FillFromRight ? w * (1 - f) : 0, 0, w * f,
                           static_cast<float>(sprite->PixelHeight())};
        }
        if (context.clip) {
            item.HasClip = true;
            item.Clip = *context.clip;
        }
        return;
    }

    DrawItem& item = list.Add(sprite, m, c, layer, order);
    item.Space = DrawSpace::Screen;
    if (context.clip) {
        item.HasClip = true;
        item.Clip = *context.clip;
    }
    if (Fill == FillType::Radial360 && _fillAmount < 1) {
        constexpr float TWO_PI = 6.28318530718f;
        float end = _fillAmount * TWO_PI;
        float sign = FillClockwise ? 1.0f : -1.0f;
        std::vector<Vec2> fan{{0, 0}};
        auto push = [&](float a) {
            Vec2 p = RimPoint(a);
            fan.push_back({p.x * sign, p.y});
        };
        push(0);
        // The square's corners already passed must be in the fan, or its outline would cut
        // straight across them. A fill of 0.5 adds the corners at 0.125 and 0.375 of a turn, then
        // ends at the bottom middle.
        for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
            if (corner * TWO_PI < end) push(corner * TWO_PI);
        push(end);
        list.SetFan(item, fan);
    }
}

}  // namespace engine
