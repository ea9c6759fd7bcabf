/*
 * Turns a sprite, its size and its flips into one quad matrix and queues that quad in the draw
 * list.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::SetSprite(std::string_view name) {
    _sprite = Sprite::Get(name);
}

Vec2 SpriteRenderer::Size() const {
    if (_size) return *_size;
    if (_sprite) return _sprite->Size();
    return {1, 1};
}

Affine2D SpriteRenderer::QuadMatrix() const {
    Vec2 size = Size();
    // A flip only negates its axis: size {2, 1} with flipX scales x by -2.
    Affine2D scale{_flipX ? -size.x : size.x, 0, 0, _flipY ? -size.y : size.y, 0, 0};
    return transform().LocalToWorld() * scale;
}

void SpriteRenderer::Submit(DrawList& list) const {
    if (!_sprite) return;
    Color c = GetColor();
    // Invisible quads never reach the list.
    if (c.a <= 0) return;
    list.Add(_sprite.get(), QuadMatrix(), c, Layer(), Order());
}

}  // namespace engine
