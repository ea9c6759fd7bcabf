#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Orthographic 2D camera. Its object's position is the centre of the view. It shows a fixed width
// of the world (the playing field, 14.4 units) and as much height as the screen's aspect ratio
// gives. Screen points are pixels of the game's picture, origin top left, y down.
class Camera : public Component {
public:
    static constexpr float DEFAULT_WORLD_WIDTH = 14.4f;

    Camera();
    ~Camera() override;

    // The first live, enabled camera made, or null when there is none.
    static Camera* Main();

    float WorldWidth() const { return _worldWidth; }
    void SetWorldWidth(float width) { _worldWidth = width > 0 ? width : DEFAULT_WORLD_WIDTH; }
    float WorldHeight() const { return _worldWidth / Aspect(); }
    // Width / height of the screen (Screen::Aspect()).
    float Aspect() const;
    Color BackgroundColor = {0.55f, 0.78f, 0.92f, 1};

    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    // World units to screen pixels (flips y).
    Affine2D WorldToScreenMatrix() const;
    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const;

    // Projection for a view of the given pixel size, without a camera object: centre at the world
    // origin, DEFAULT_WORLD_WIDTH wide. Used when a scene has no camera.
    static Affine2D DefaultWorldToScreen(int width, int height);

private:
    float _worldWidth = DEFAULT_WORLD_WIDTH;
};

}  // namespace engine
