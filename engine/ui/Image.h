#pragma once

#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A UI picture stretched over its rectangle, or a plain coloured rectangle without a sprite.
// Filled images show only part of the picture: a horizontal bar growing from the left or right, or
// a radial wedge growing clockwise from the top.
class Image : public Graphic {
public:
    enum class FillType { Simple, Horizontal, Radial360 };

    const SpriteHandle& GetSprite() const { return _sprite; }
    void SetSprite(SpriteHandle sprite) { _sprite = std::move(sprite); }
    void SetSprite(std::string_view name);

    FillType Fill = FillType::Simple;
    bool FillFromRight = false;  // horizontal fills only
    bool FillClockwise = true;   // radial fills only
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    bool PreserveAspect = false;

    // Sets the rectangle to the sprite's size in pixels (one canvas unit per sprite pixel).
    void SetNativeSize();

    void SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const override;

private:
    SpriteHandle _sprite;
    float _fillAmount = 1;
};

}  // namespace engine
