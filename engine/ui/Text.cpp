/*
 * Measures a text and submits its pictures to the draw list. SubmitGraphic draws the whole text as
 * one picture, or hands over to SubmitRevealed when a character limit is set, which draws line by
 * line and clips the line still being typed. Both rasterize in screen pixels, using the canvas
 * scale factor, then divide by that factor to place the quads in canvas units, and both finish in
 * Submit.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine {

void Text::Awake() {
    Graphic::Awake();
    RaycastTarget = false;  // labels let taps through to the control under them
}

Vec2 Text::PreferredSize() const {
    // A wrap of 0 stands for no wrapping. The full text is measured even under a character limit,
    // so the size stays the same while it is being typed.
    float wrap = Wrap ? Rect().Size().x : 0;
    if (!Fonts::Available()) return Fonts::Estimate(_text, FontSize, wrap);
    // Measured at one pixel per canvas unit, so the answer does not depend on the window.
    return Fonts::Measure(_text, static_cast<int>(std::lround(FontSize)),
                          static_cast<int>(std::lround(wrap)));
}

std::string_view Text::ShownText() const {
    if (MaxVisibleCharacters < 0) return _text;
    // The view points into _text, so it must not outlive the next SetText. Blanks before the last
    // counted character are included: "a b" with a limit of 2 gives 3 bytes.
    return std::string_view(_text).substr(0, Utf8::VisiblePrefixBytes(_text, MaxVisibleCharacters));
}

void Text::SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const {
    // SubmitRevealed relies on these checks, as it uses the canvas without testing it again.
    if (_text.empty() || !Fonts::Available() || !context.canvas) return;
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    float scale = context.canvas->ScaleFactor();
    const RectTransform& rt = Rect();
    Vec2 lo = rt.RectMin(), hi = rt.RectMax();
    // At a scale of 0.5 a FontSize of 60 is rendered at 30 pixels, and a picture 200 pixels wide
    // then covers 400 canvas units.
    int pixelSize = static_cast<int>(std::lround(FontSize * scale));
    int wrap = Wrap ? static_cast<int>(std::lround((hi.x - lo.x) * scale)) : 0;
    if (MaxVisibleCharacters >= 0) {
        SubmitRevealed(list, context, layer, order, pixelSize, wrap);
        return;
    }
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
    Submit(list, context, std::move(picture), {w, 0, 0, h, x, y}, c, layer, order);
}

DrawItem& Text::Submit(DrawList& list, const GraphicContext& context, SpriteHandle picture,
                       const Affine2D& quad, Color color, int layer, int order) const {
    DrawItem& item =
        list.Add(picture.get(), context.canvasToScreen * Rect().LocalToCanvas() * quad, color, layer, order);
    item.Space = DrawSpace::Screen;
    // The item was given only the raw pointer, so the list takes the handle to keep the picture
    // alive until it is drawn.
    list.Keep(std::move(picture));
    if (context.clip) {
        item.HasClip = true;
        item.Clip = *context.clip;
    }
    return item;
}

void Text::SubmitRevealed(DrawList& list, const GraphicContext& context, int layer, int order, int pixelSize,
                          int wrap) const {
    std::size_t shown = ShownText().size();
    if (shown == 0) return;
    Color c = DrawColor(context);
    float scale = context.canvas->ScaleFactor();
    const RectTransform& rt = Rect();
    Vec2 lo = rt.RectMin(), hi = rt.RectMax();
    Fonts::Layout layout = Fonts::LayOut(_text, pixelSize, wrap);
    float skip = layout.LineSkip / scale;
    // Counts every line, shown or not, so the block does not shift as more is revealed. Three
    // lines with a skip of 40, centred on 0, start at 60, 20 and -20.
    float blockHeight = skip * static_cast<float>(layout.Lines.size());
    float top = Vertical == VAlign::Top      ? hi.y
                : Vertical == VAlign::Bottom ? lo.y + blockHeight
                                             : (lo.y + hi.y + blockHeight) * 0.5f;
    std::string_view text(_text);
    Affine2D toScreen = context.canvasToScreen * rt.LocalToCanvas();
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        const Fonts::Line& line = layout.Lines[i];
        if (line.Begin >= shown) break;
        // Every line is drawn whole and cut at the end of what is typed: the typed part shows the
        // very pixels the finished line will.
        std::string_view whole = text.substr(line.Begin, line.End - line.Begin);
        SpriteHandle picture = Fonts::RenderLine(whole, text, pixelSize);
        if (!picture) continue;
        float w = picture->PixelWidth() / scale, h = picture->PixelHeight() / scale;
        float left = Horizontal == HAlign::Left    ? lo.x
                     : Horizontal == HAlign::Right ? hi.x - w
                                                   : (lo.x + hi.x - w) * 0.5f;
        float lineTop = top - skip * static_cast<float>(i);
        DrawItem& item = Submit(list, context, std::move(picture),
                                {w, 0, 0, h, left + w * 0.5f, lineTop - h * 0.5f}, c, layer, order);
        // A line revealed to its end needs no cut and keeps just the clip of the context.
        if (shown >= line.End) continue;
        float typed = Fonts::LineWidth(text.substr(line.Begin, shown - line.Begin), text, pixelSize) / scale;
        Vec2 a = toScreen.Apply({left, lineTop}), b = toScreen.Apply({left + typed, lineTop - h});
        // Min and max put the corners in order whichever way the screen axes run. Top and bottom
        // round outwards so no row of pixels is shaved off.
        ScreenRect cut{static_cast<int>(std::lround(std::min(a.x, b.x))),
                       static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
        cut.w = static_cast<int>(std::lround(std::max(a.x, b.x))) - cut.x;
        cut.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - cut.y;
        if (item.HasClip) {
            // The far edges are taken before cut.x and cut.y move, since the width and height
            // count from the old origin. A cut from 80 to 130 inside a clip from 0 to 100 becomes
            // x 80, width 20; without overlap the size is 0, not negative.
            int x1 = std::min(cut.x + cut.w, item.Clip.x + item.Clip.w);
            int y1 = std::min(cut.y + cut.h, item.Clip.y + item.Clip.h);
            cut.x = std::max(cut.x, item.Clip.x);
            cut.y = std::max(cut.y, item.Clip.y);
            cut.w = std::max(0, x1 - cut.x);
            cut.h = std::max(0, y1 - cut.y);
        }
        item.HasClip = true;
        item.Clip = cut;
    }
}

}  // namespace engine
