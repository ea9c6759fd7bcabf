/*
 * Collects a frame's items and their fan points in two flat arrays and sorts only the items.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

DrawItem& DrawList::Add(const Sprite* sprite, const Affine2D& matrix, Color tint, int layer, int order) {
    // The returned reference lasts only until the next Add, which may reallocate the array.
    DrawItem& item = _items.emplace_back();
    item.Picture = sprite;
    item.Matrix = matrix;
    item.Tint = tint;
    item.Layer = layer;
    item.Order = order;
    item.Sequence = static_cast<std::uint32_t>(_items.size() - 1);
    return item;
}

void DrawList::SetFan(DrawItem& item, std::span<const Vec2> points) {
    // Items store offsets, not pointers, so growth of the shared array and sorting leave fans
    // intact.
    item.FanStart = static_cast<std::uint32_t>(_fan.size());
    item.FanCount = static_cast<std::uint32_t>(points.size());
    _fan.insert(_fan.end(), points.begin(), points.end());
}

void DrawList::Clear() {
    _items.clear();
    _fan.clear();
    _kept.clear();
}

void DrawList::Sort() {
    std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Layer != b.Layer) return a.Layer < b.Layer;
        if (a.Order != b.Order) return a.Order < b.Order;
        // std::sort is not stable; the unique sequence settles ties.
        return a.Sequence < b.Sequence;
    });
}

}  // namespace engine
