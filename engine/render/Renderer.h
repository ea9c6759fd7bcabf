#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// Base of every component that draws: sprites, skeletons, particles, UI canvases. It carries the
// draw layer (an int; the game maps its SortingLayer enum onto it), the order within the layer, a
// colour and a visible flag. Each frame the render system asks every renderer that is enabled,
// active in the hierarchy and visible to Submit its items. Renderers made later are asked later,
// so among equal layer and order the newer one is drawn on top.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    int Order() const { return _order; }
    void SetOrder(int order) { _order = order; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    // Creation order; used to break ties between equal layer and order ("the latest is on top").
    std::uint64_t Sequence() const { return _sequence; }
    // Enabled, active in the hierarchy and visible.
    bool IsDrawn() const;

    // Adds this renderer's draw items. Called once per rendered frame.
    virtual void Submit(DrawList& list) const = 0;

    // Every live renderer in creation order (some may be inactive or hidden).
    static std::vector<Renderer*> All();
    // Asks every drawn renderer to submit, then sorts the list.
    static void CollectAll(DrawList& list);

private:
    int _layer = 0;
    int _order = 0;
    Color _color = Color::White();
    bool _visible = true;
    std::uint64_t _sequence = 0;
    std::size_t _slot = 0;
};

}  // namespace engine
