#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// The font system behind Text: finds a Latin and a CJK-capable font through fontconfig (falling
// back to a few known paths), renders texts to white pictures (tinted when drawn) and caches them.
// Drawing backends start it; until then (and on the null backend) Available() is false and sizes
// are estimates.
class Fonts {
public:
    // Loads the fonts. Logs a clear error and returns false when none is found.
    static bool Start();
    static void Shutdown();
    static bool Available();

    // Paths found (empty when not found).
    static const std::string& LatinPath();
    static const std::string& CjkPath();

    // Size in pixels of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping).
    static Vec2 Measure(std::string_view text, int pixelSize, int wrapWidth);
    // A white picture of the text, cached by text, size, wrap width and alignment. Null when the
    // text is empty or no font is loaded.
    static SpriteHandle Render(std::string_view text, int pixelSize, int wrapWidth, int align);

    // One line of a laid-out text: its bytes [Begin, End) and its width in pixels.
    struct Line {
        std::size_t Begin = 0, End = 0;
        float Width = 0;
    };
    struct Layout {
        std::vector<Line> Lines;
        float LineSkip = 0;  // pixels from one line's top to the next
    };
    // Breaks `text` into lines no wider than `wrapWidth` pixels (0: only at line breaks): at blanks,
    // and around wide characters (never before closing punctuation); a word wider than the line
    // keeps a line of its own. Blanks at the breaks belong to no line. Measured with the face the
    // whole text is drawn in; without fonts, with the estimates below.
    static Layout LayOut(std::string_view text, int pixelSize, int wrapWidth);
    // Width in pixels of `line`, a part of `faceOf`, in the face `faceOf` is drawn in (estimated
    // without fonts).
    static float LineWidth(std::string_view line, std::string_view faceOf, int pixelSize);
    // A white picture of one line of `faceOf` (a part of it), in the face `faceOf` is drawn in, so
    // a part shows the same glyphs as the whole. Cached like Render.
    static SpriteHandle RenderLine(std::string_view line, std::string_view faceOf, int pixelSize);

    // Estimated size without fonts: 0.55 em per Latin character, 1 em per wide character, lines of
    // 1.2 em.
    static Vec2 Estimate(std::string_view text, float pixelSize, float wrapWidth);

    static std::size_t CachedCount();
    static void ClearCache();
};

}  // namespace engine
