#pragma once

#include <optional>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws one sprite centred on its object, with the object's world position, rotation and scale
// (a negative x scale mirrors it). The renderer's colour tints it and its alpha fades it.
class SpriteRenderer : public Renderer {
public:
    const SpriteHandle& GetSprite() const { return _sprite; }
    void SetSprite(SpriteHandle sprite) { _sprite = std::move(sprite); }
    // Same as SetSprite(Sprite::Get(name)).
    void SetSprite(std::string_view name);

    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

    // Size in world units before the object's scale; the sprite's own size unless overridden.
    Vec2 Size() const;
    void SetSize(Vec2 size) { _size = size; }
    void ClearSize() { _size.reset(); }

    // The quad's matrix: the object's LocalToWorld times the size (and flips).
    Affine2D QuadMatrix() const;

    void Submit(DrawList& list) const override;

private:
    SpriteHandle _sprite;
    std::optional<Vec2> _size;
    bool _flipX = false, _flipY = false;
};

}  // namespace engine
