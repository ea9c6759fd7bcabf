/*
 * Stores the picture size, kept at 1 or more so that Aspect never divides by zero, and computes
 * letterboxing.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::SetSize(int width, int height) {
    s_width = std::max(1, width);
    s_height = std::max(1, height);
}

Screen::Viewport Screen::Fit(int windowWidth, int windowHeight, std::optional<float> fixedAspect) {
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    if (!fixedAspect || !(*fixedAspect > 0) || !std::isfinite(*fixedAspect))
        return {0, 0, windowWidth, windowHeight};
    float aspect = *fixedAspect;
    int w = windowWidth, h = windowHeight;
    // A window wider than the aspect keeps its height: 1000 x 960 at 0.5625 gives a width of 540
    // and bars of 230 at each side.
    if (static_cast<float>(windowWidth) / windowHeight > aspect)
        w = std::max(1, static_cast<int>(std::lround(windowHeight * aspect)));
    else
        h = std::max(1, static_cast<int>(std::lround(windowWidth / aspect)));
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

}  // namespace engine
