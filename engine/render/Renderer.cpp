#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Creation order with holes left by destroyed renderers; compacted when the holes pile up.
struct RendererRegistry {
    std::vector<Renderer*> slots;
    std::size_t holes = 0;
    std::uint64_t nextSequence = 1;
};
RendererRegistry& TheRenderers() {
    static RendererRegistry r;
    return r;
}
}  // namespace

Renderer::Renderer() {
    auto& r = TheRenderers();
    _sequence = r.nextSequence++;
    _slot = r.slots.size();
    r.slots.push_back(this);
}

Renderer::~Renderer() {
    auto& r = TheRenderers();
    r.slots[_slot] = nullptr;
    if (++r.holes > 64 && r.holes * 2 > r.slots.size()) {
        std::size_t out = 0;
        for (Renderer* x : r.slots)
            if (x) {
                x->_slot = out;
                r.slots[out++] = x;
            }
        r.slots.resize(out);
        r.holes = 0;
    }
}

bool Renderer::IsDrawn() const {
    return _visible && IsActiveAndEnabled();
}

std::vector<Renderer*> Renderer::All() {
    std::vector<Renderer*> out;
    for (Renderer* x : TheRenderers().slots)
        if (x) out.push_back(x);
    return out;
}

void Renderer::CollectAll(DrawList& list) {
    auto& slots = TheRenderers().slots;
    // Index loop: a submit never creates renderers, but stay safe if one does.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (Renderer* x = slots[i]; x && x->IsDrawn()) x->Submit(list);
    list.Sort();
}

}  // namespace engine
