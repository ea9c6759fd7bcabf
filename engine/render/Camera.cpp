/*
 * Maps between world units and screen pixels through one matrix, built afresh from the object's
 * position and the screen size on each call, and keeps a list of live cameras from which Main
 * picks.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Affine2D Projection(Vec2 centre, float worldWidth, int width, int height) {
    float ppu = static_cast<float>(width) / worldWidth;
    // A 540 x 960 view 14.4 units wide has 37.5 pixels per unit; centred on the origin, world (1,
    // 2) lands at (307.5, 405). The negative scale flips y.
    return {ppu, 0, 0, -ppu, width * 0.5f - centre.x * ppu, height * 0.5f + centre.y * ppu};
}
}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}
Camera::~Camera() {
    std::erase(Cameras(), this);
}

Camera* Camera::Main() {
    // Erasing keeps the remaining order, so the oldest usable camera wins.
    for (Camera* c : Cameras())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::Aspect() const {
    return Screen::Aspect();
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(Screen::Width()) / _worldWidth;
}

Affine2D Camera::WorldToScreenMatrix() const {
    Vec3 p = transform().Position();
    return Projection({p.x, p.y}, _worldWidth, Screen::Width(), Screen::Height());
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenMatrix().Apply({world.x, world.y});
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 w = WorldToScreenMatrix().Inverse().Apply(screen);
    return {w.x, w.y, 0};
}

Affine2D Camera::DefaultWorldToScreen(int width, int height) {
    return Projection({0, 0}, DEFAULT_WORLD_WIDTH, width, height);
}

}  // namespace engine
