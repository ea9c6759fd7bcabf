#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Result.h"
#include "engine/render/DrawList.h"

namespace engine {

// Draws a sorted draw list with an SDL renderer (hardware or software). Textures are made from the
// sprites' pixels on first use and dropped once their sprite is gone.
class SdlPainter {
public:
    explicit SdlPainter(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Fills the current viewport with `background` and draws the items over it.
    void Draw(const DrawList& list, const Affine2D& worldToScreen, Color background);

    std::size_t TextureCount() const { return _textures.size(); }

private:
    SDL_Texture* TextureFor(const Sprite& sprite);
    SDL_Texture* Upload(const Sprite& sprite);
    void Sweep();

    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* _renderer;
    std::unordered_map<std::uint64_t, Entry> _textures;
    SDL_Texture* _placeholder = nullptr;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    int _framesSinceSweep = 0;
};

}  // namespace engine
