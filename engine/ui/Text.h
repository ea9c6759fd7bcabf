#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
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

    // Size the text takes at FontSize, in canvas units (wrapping at the rectangle's width when
    // Wrap is set).
    Vec2 PreferredSize() const;

    void SubmitGraphic(DrawList& list, const GraphicContext& context, int layer, int order) const override;

    void Awake() override;

private:
    std::string _text;
};

}  // namespace engine
