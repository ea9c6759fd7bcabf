#pragma once

#include <optional>

namespace engine {

// The game's drawing surface in pixels (the window's client area, or the offscreen picture) and
// its aspect ratio. Backends set it; on the null backend it stays at the configured size. When an
// aspect ratio is fixed (command line) the surface is letterboxed to it and Width/Height report the
// letterboxed picture, so the game always sees the fixed shape.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    static int Width() { return s_width; }
    static int Height() { return s_height; }
    // Width / height.
    static float Aspect() { return static_cast<float>(s_width) / static_cast<float>(s_height); }

    // Called by backends (and tests). Sizes below 1 are raised to 1.
    static void SetSize(int width, int height);
    // The size a backend should use for a window of this size under an optional fixed aspect:
    // the largest picture of that aspect that fits, centred; the same size when none is fixed.
    struct Viewport {
        int x = 0, y = 0, w = 0, h = 0;
    };
    static Viewport Fit(int windowWidth, int windowHeight, std::optional<float> fixedAspect);

private:
    static inline int s_width = DEFAULT_WIDTH;
    static inline int s_height = DEFAULT_HEIGHT;
};

}  // namespace engine
