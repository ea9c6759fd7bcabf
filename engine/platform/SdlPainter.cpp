/*
 * Turns a sorted draw list into SDL geometry calls, at most one per item, and keeps a texture per
 * sprite id between frames. Draw fills the background, computes each item's vertices on the CPU
 * and gets its texture from TextureFor, which calls Upload the first time it meets a sprite. Items
 * are drawn in the order found, so the list must be sorted beforehand. Draw also counts frames and
 * now and then runs Sweep, which frees the textures of sprites that no longer exist.
 */
#include "engine/platform/SdlPainter.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

constexpr int SWEEP_INTERVAL_FRAMES = 300;

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

// SDL frees a renderer's textures together with the renderer, so the painter must be destroyed
// first.
SdlPainter::~SdlPainter() {
    for (auto& [id, e] : _textures)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (_placeholder) SDL_DestroyTexture(_placeholder);
}

SDL_Texture* SdlPainter::Upload(const Sprite& sprite) {
    const auto& px = sprite.Pixels();
    if (px.empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       sprite.PixelWidth(), sprite.PixelHeight());
    if (!t) {
        Log::Error("Sprite '{}': texture could not be made: {}", sprite.Name(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px.data(), sprite.PixelWidth() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* SdlPainter::TextureFor(const Sprite& sprite) {
    auto it = _textures.find(sprite.Id());
    if (it == _textures.end()) {
        // A failed upload is stored as a null texture, so a broken sprite is tried and logged
        // once, not every frame. The weak reference lets Sweep see the sprite's end without
        // delaying it.
        Entry e{sprite.weak_from_this(), Upload(sprite)};
        it = _textures.emplace(sprite.Id(), e).first;
    }
    if (it->second.texture) return it->second.texture;
    if (!_placeholder) _placeholder = Upload(*Sprite::Placeholder());
    return _placeholder;
}

void SdlPainter::Sweep() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlPainter::Draw(const DrawList& list, const Affine2D& worldToScreen, Color background) {
    SDL_Color bg = ToSdl(background);
    // With blending off the background replaces the old pixels, alpha included.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

    const auto& fan = list.FanPoints();
    bool clipped = false;
    for (const DrawItem& item : list.Items()) {
        Affine2D m = item.Space == DrawSpace::World ? worldToScreen * item.Matrix : item.Matrix;
        SDL_Texture* tex = item.Picture ? TextureFor(*item.Picture) : nullptr;
        float tw = 1, th = 1;
        SpriteRect src{0, 0, 1, 1};
        if (item.Picture) {
            // The placeholder is 100 x 100 whatever the sprite's size, so a source rectangle meant
            // for the real picture is ignored.
            bool placeholder = tex == _placeholder;
            tw = placeholder ? 100.0f : static_cast<float>(item.Picture->PixelWidth());
            th = placeholder ? 100.0f : static_cast<float>(item.Picture->PixelHeight());
            src = item.HasSource && !placeholder ? item.Source : SpriteRect{0, 0, tw, th};
        }
        SDL_Color col = ToSdl(item.Tint);
        auto vertex = [&](Vec2 local) {
            Vec2 p = m.Apply(local);
            // Local y points up while texture rows run down, hence 0.5 - y below. With src.x 20,
            // src.w 40 and a texture 100 wide, u runs from 0.2 at the left edge to 0.6 at the
            // right.
            float u = (src.x + (local.x + 0.5f) * src.w) / tw;
            float v = (src.y + (0.5f - local.y) * src.h) / th;
            return SDL_Vertex{{p.x, p.y}, col, {u, v}};
        };
        _vertices.clear();
        _indices.clear();
        if (item.FanCount >= 3) {
            for (std::uint32_t i = 0; i < item.FanCount; ++i)
                _vertices.push_back(vertex(fan[item.FanStart + i]));
            // The triangles share point 0: five points give 0-1-2, 0-2-3 and 0-3-4.
            for (int i = 1; i + 1 < static_cast<int>(item.FanCount); ++i)
                _indices.insert(_indices.end(), {0, i, i + 1});
        } else {
            _vertices = {vertex({-0.5f, 0.5f}), vertex({0.5f, 0.5f}), vertex({0.5f, -0.5f}),
                         vertex({-0.5f, -0.5f})};
            _indices = {0, 1, 2, 0, 2, 3};
        }
        if (item.HasClip) {
            SDL_Rect r{item.Clip.x, item.Clip.y, item.Clip.w, item.Clip.h};
            // Skipping here leaves the renderer's clip untouched, so `clipped` still matches it
            // for the next item.
            if (r.w <= 0 || r.h <= 0) continue;
            SDL_RenderSetClipRect(_renderer, &r);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipped = false;
        }
        SDL_RenderGeometry(_renderer, tex, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
    }
    if (clipped) SDL_RenderSetClipRect(_renderer, nullptr);
    if (++_framesSinceSweep >= SWEEP_INTERVAL_FRAMES) {
        _framesSinceSweep = 0;
        Sweep();
    }
}

}  // namespace engine
