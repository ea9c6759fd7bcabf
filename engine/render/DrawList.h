#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// Where a draw item's matrix leads: world units (y up, seen through the main camera) or screen
// pixels (origin top left, y down; UI canvases submit these).
enum class DrawSpace : std::uint8_t { World, Screen };

// A rectangle in a sprite's pixels, origin at the top left.
struct SpriteRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// A rectangle on the screen in pixels; items outside it are cut away (scroll view viewports).
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// One textured quad (or fan) to draw. The quad is the unit square [-0.5, 0.5]^2 in the item's local
// space, with the picture's top edge at y = +0.5; `Matrix` takes it into world units or screen
// pixels. A sprite renderer's matrix is its object's LocalToWorld times its size.
struct DrawItem {
    const Sprite* Picture = nullptr;  // null: a plain rectangle of `Tint`
    Affine2D Matrix;
    Color Tint = Color::White();
    int Layer = 0;  // the game maps its SortingLayer onto this
    int Order = 0;  // order within the layer; higher is drawn later (on top)
    DrawSpace Space = DrawSpace::World;
    bool HasSource = false;
    SpriteRect Source;  // part of the sprite to show, when HasSource
    bool HasClip = false;
    ScreenRect Clip;
    // A fan in the unit square's coordinates (centre first) instead of the whole quad: partially
    // filled images. Indexes into DrawList::FanPoints().
    std::uint32_t FanStart = 0, FanCount = 0;
    std::uint32_t Sequence = 0;  // submission order, set by Add
};

// What renderers submit each frame. Drawn by layer, then order, then submission order.
class DrawList {
public:
    // Adds an item and returns it for further settings (source rect, clip, space).
    DrawItem& Add(const Sprite* sprite, const Affine2D& matrix, Color tint, int layer, int order);
    // Gives `item` a fan of points in unit-square coordinates (centre first, then the rim).
    void SetFan(DrawItem& item, std::span<const Vec2> points);

    // Keeps a sprite alive until Clear (pictures made on the fly, such as texts).
    void Keep(SpriteHandle sprite) { _kept.push_back(std::move(sprite)); }

    void Clear();
    // Stable sort into drawing order: layer, order, sequence.
    void Sort();

    const std::vector<DrawItem>& Items() const { return _items; }
    std::vector<DrawItem>& Items() { return _items; }
    const std::vector<Vec2>& FanPoints() const { return _fan; }
    std::size_t Size() const { return _items.size(); }

private:
    std::vector<DrawItem> _items;
    std::vector<Vec2> _fan;
    std::vector<SpriteHandle> _kept;
};

}  // namespace engine
