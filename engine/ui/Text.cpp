#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Awake() {
    Graphic::Awake();
    RaycastTarget = false;  // labels let taps through to the control under them
}

Vec2 Text::PreferredSize() const {
    float wrap = Wrap ? Rect().Size().x : 0;
    if (!Fonts::Available()) return Fonts::Estimate(_text, FontSize, wrap);
    // Measured at one pixel per canvas unit, so the answer does not depend on the window.
    return Fonts::Measure(_text, static_cast<int>(std::lround(FontSize)),
                          static_cast<int>(std::lround(wrap)));
}

void Text::SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const {
    if (_text.empty() || !Fonts::Available() || !context.canvas) return;
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    float scale = context.canvas->ScaleFactor();
    const RectTransform& rt = Rect();
    Vec2 lo = rt.RectMin(), hi = rt.RectMax();
    int pixelSize = static_cast<int>(std::lround(FontSize * scale));
    int wrap = Wrap ? static_cast<int>(std::lround((hi.x - lo.x) * scale)) : 0;
    int align = Horizontal == HAlign::Left ? 0 : Horizontal == HAlign::Center ? 1 : 2;
    SpriteHandle picture = Fonts::Render(_text, pixelSize, wrap, align);
    if (!picture) return;
    float w = picture->PixelWidth() / scale, h = picture->PixelHeight() / scale;
    float x = Horizontal == HAlign::Left    ? lo.x + w * 0.5f
              : Horizontal == HAlign::Right ? hi.x - w * 0.5f
                                            : (lo.x + hi.x) * 0.5f;
    float y = Vertical == VAlign::Top      ? hi.y - h * 0.5f
              : Vertical == VAlign::Bottom ? lo.y + h * 0.5f
                                           : (lo.y + hi.y) * 0.5f;
    Affine2D quad{w, 0, 0, h, x, y};
    DrawItem& item =
        list.Add(picture.get(), context.canvasToScreen * rt.LocalToCanvas() * quad, c, layer, order);
    item.Space = DrawSpace::Screen;
    list.Keep(std::move(picture));
    if (context.clip) {
        item.HasClip = true;
        item.Clip = *context.clip;
    }
}

}  // namespace engine
