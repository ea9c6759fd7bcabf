#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A UTF-8 text in its rectangle, wrapped to the rectangle's width, aligned inside it. Rendered
// with the Latin font, or the CJK-capable font when the Latin one lacks a character. Pictures of
// texts are cached. Without a font system (the null backend) nothing is drawn and sizes are
// estimated from the character count.
class Text : public Graphic {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize = 60;  // canvas units (line height is about 1.2 x this)
    HAlign Horizontal = HAlign::Center;
    VAlign Vertical = VAlign::Middle;
    bool Wrap = true;
    // How many visible characters (blanks are not counted) are drawn; -1 draws the whole text as
    // usual. With a limit the whole text is laid out line by line and only its first characters are
    // drawn, so revealing more never moves what is already shown (typing texts).
    int MaxVisibleCharacters = -1;
    // The part of the text MaxVisibleCharacters lets show.
    std::string_view ShownText() const;

    // Size the text takes at FontSize, in canvas units (wrapping at the rectangle's width when
    // Wrap is set).
    Vec2 PreferredSize() const;

    void SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const override;

    void Awake() override;

private:
    void SubmitRevealed(DrawList& list, const GraphicContext& context, int layer, int order, int pixelSize,
                        int wrap) const;
    // Draws a picture of text at `quad` (the picture's unit square in the rectangle's space).
    DrawItem& Submit(DrawList& list, const GraphicContext& context, SpriteHandle picture,
                     const Affine2D& quad, Color color, int layer, int order) const;

    std::string _text;
};

}  // namespace engine
